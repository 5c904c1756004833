// Turns the three ways an agent run can fail into one display record: the text shown, its tone and
// the settings action offered.
import { getErrorTexts } from '../settings/settingsTexts';
import { fillPlaceholders } from '../i18n/translate';
import { isAgentErrorInfo, type AgentErrorInfo } from './errorInfo';

export type ErrorTone = 'warning' | 'error';
export type ErrorAction = 'model' | 'apiKey';

export interface ErrorDisplay {
  message: string;
  tone: ErrorTone;
  action?: ErrorAction;
}

type ErrorTexts = ReturnType<typeof getErrorTexts>;
type ErrorKey = keyof ErrorTexts;

interface Rule {
  key: ErrorKey;
  tone: ErrorTone;
  action?: ErrorAction;
}

const MODEL_NOT_CONFIGURED: Rule = { key: 'modelNotConfigured', tone: 'warning', action: 'model' };
const API_KEY: Rule = { key: 'apiKeyError', tone: 'warning', action: 'apiKey' };
const TEMPORARY: Rule = { key: 'temporaryUnavailable', tone: 'error' };
const PLAN_NOT_FOUND: Rule = { key: 'sessionPlanNotFound', tone: 'error' };

const rulesByCode: Record<string, Rule> = {
  CONFIG_MODEL_NOT_CONFIGURED: MODEL_NOT_CONFIGURED,
  CONFIG_PROVIDER_NOT_INSTALLED: { key: 'providerNotInstalled', tone: 'warning', action: 'model' },
  AUTH_INVALID_CREDENTIALS: API_KEY,
  SESSION_PLAN_NOT_FOUND: PLAN_NOT_FOUND,
  PROVIDER_PROCESS_EXITED: { key: 'agentProcessError', tone: 'warning', action: 'apiKey' },
  NETWORK_TIMEOUT: { key: 'providerNoResponse', tone: 'error' },
  PROVIDER_TEMPORARY_UNAVAILABLE: { key: 'providerNoResponse', tone: 'error' },
  PROVIDER_MODEL_ROUTING_TRANSIENT: { key: 'providerNoResponse', tone: 'error' },
};

/** The `userMessageKey` values the server may name, and the text each selects. */
const textKeyByUserMessageKey: Record<string, ErrorKey> = {
  modelNotConfigured: 'modelNotConfigured',
  providerNotInstalled: 'providerNotInstalled',
  apiKeyError: 'apiKeyError',
  temporaryUnavailable: 'temporaryUnavailable',
  providerNoResponse: 'providerNoResponse',
  sessionPlanNotFound: 'sessionPlanNotFound',
  agentProcessError: 'agentProcessError',
  internalError: 'internalErrorNoLogPath',
};

function display(texts: ErrorTexts, rule: Rule, message = texts[rule.key]): ErrorDisplay {
  return rule.action ? { message, tone: rule.tone, action: rule.action } : { message, tone: rule.tone };
}

function classifyInfo(texts: ErrorTexts, info: AgentErrorInfo): ErrorDisplay {
  const rule: Rule =
    rulesByCode[info.code] ??
    (info.retryable
      ? TEMPORARY
      : {
          key: 'internalErrorNoLogPath',
          tone: info.category === 'auth' || info.category === 'configuration' ? 'warning' : 'error',
        });
  const chosen = Object.prototype.hasOwnProperty.call(textKeyByUserMessageKey, info.userMessageKey)
    ? textKeyByUserMessageKey[info.userMessageKey]
    : rule.key;
  return display(texts, rule, texts[chosen]);
}

const AUTH_WORDS = /invalid api key|api key|authentication|unauthorized|please run \/login/i;
const HTTP_STATUS = /(?:api\s*error\s*:?|http|server\s*error\s*:)\s*(\d{3})/i;
const TEMPORARY_WORDS =
  /internal_error|temporarily unavailable|service unavailable|overloaded|暂无可用账号|切换其他提供商分组|provider.*unavailable|\{"type":"error"/is;
const STATUS_SHAPES = /api error:|http \d{3}|server error:\s*\d{3}/i;

function classifyText(texts: ErrorTexts, text: string): ErrorDisplay {
  if (text === '__MODEL_NOT_CONFIGURED__') return display(texts, MODEL_NOT_CONFIGURED);
  if (text === '__CLAUDE_CODE_NOT_FOUND__')
    return display(texts, { key: 'claudeCodeNotFound', tone: 'warning', action: 'model' });
  if (text === '__API_KEY_ERROR__') return display(texts, API_KEY);
  if (text.includes('__AGENT_PROCESS_ERROR__'))
    return display(texts, { key: 'agentProcessError', tone: 'warning', action: 'apiKey' });
  if (text.startsWith('__INTERNAL_ERROR__|')) {
    const logPath = text.slice('__INTERNAL_ERROR__|'.length).split('|')[0];
    return { message: fillPlaceholders(texts.internalError, { logPath }), tone: 'error' };
  }
  if (AUTH_WORDS.test(text)) return display(texts, API_KEY);
  const status = Number(HTTP_STATUS.exec(text)?.[1] ?? NaN);
  if (status === 401 || status === 403) return display(texts, API_KEY);
  if (status === 404 && /plan|session/i.test(text)) return display(texts, PLAN_NOT_FOUND);
  if ([408, 429, 500, 502, 503, 504].includes(status)) return display(texts, TEMPORARY);
  if (TEMPORARY_WORDS.test(text) || STATUS_SHAPES.test(text)) return display(texts, TEMPORARY);
  return { message: text || texts.internalErrorNoLogPath, tone: 'error' };
}

/** The display record of a run's error: by the error information when valid, else by its text. */
export function describeAgentError(info?: unknown, text?: string | null): ErrorDisplay {
  const texts = getErrorTexts();
  return isAgentErrorInfo(info) ? classifyInfo(texts, info) : classifyText(texts, text ?? '');
}

/** The display record of a request that threw before any stream existed. */
export function describeRequestFailure(error: unknown): ErrorDisplay {
  const texts = getErrorTexts();
  const message = error instanceof Error ? error.message : String(error ?? '');
  if (message === 'Load failed' || message === 'Failed to fetch' || message.includes('NetworkError')) {
    return { message: texts.connectionFailedFinal, tone: 'error' };
  }
  if (message.includes('CORS') || message.includes('cross-origin')) return { message: texts.corsError, tone: 'error' };
  if (message.includes('timeout') || message.includes('Timeout')) return { message: texts.timeout, tone: 'error' };
  if (message.includes('ECONNREFUSED')) return { message: texts.serverNotRunning, tone: 'error' };
  return describeAgentError(undefined, message);
}
