import { dictionaries } from '../i18n/dictionaries';
import { SETTINGS_STORAGE_KEY } from '../settings/localStore';
import { resetSettingsStoreForTests } from '../settings/store';
import { describeAgentError, describeRequestFailure } from './describeAgentError';
import { parseAgentErrorInfo } from './errorInfo';

const en = dictionaries['en-US'].common.errors;
const info = (code: string, retryable = false, category = 'runtime', userMessageKey = '') => ({
  code,
  category,
  retryable,
  userMessageKey,
});

beforeEach(() => {
  localStorage.setItem(SETTINGS_STORAGE_KEY, JSON.stringify({ language: 'en-US' }));
  resetSettingsStoreForTests();
});
afterEach(() => {
  localStorage.clear();
  resetSettingsStoreForTests();
});

describe('describeAgentError with error information', () => {
  it.each([
    ['CONFIG_MODEL_NOT_CONFIGURED', en.modelNotConfigured, 'warning', 'model'],
    ['CONFIG_PROVIDER_NOT_INSTALLED', en.providerNotInstalled, 'warning', 'model'],
    ['AUTH_INVALID_CREDENTIALS', en.apiKeyError, 'warning', 'apiKey'],
    ['SESSION_PLAN_NOT_FOUND', en.sessionPlanNotFound, 'error', undefined],
    ['PROVIDER_PROCESS_EXITED', en.agentProcessError, 'warning', 'apiKey'],
    ['NETWORK_TIMEOUT', en.providerNoResponse, 'error', undefined],
    ['PROVIDER_TEMPORARY_UNAVAILABLE', en.providerNoResponse, 'error', undefined],
    ['PROVIDER_MODEL_ROUTING_TRANSIENT', en.providerNoResponse, 'error', undefined],
    ['SOMETHING_ELSE', en.internalErrorNoLogPath, 'error', undefined],
  ])('code %s', (code, message, tone, action) => {
    expect(describeAgentError(info(code))).toEqual(action ? { message, tone, action } : { message, tone });
  });

  it('lets a known userMessageKey choose the text but keeps the code’s tone and action', () => {
    expect(describeAgentError(info('CONFIG_MODEL_NOT_CONFIGURED', false, 'configuration', 'internalError'))).toEqual({
      message: en.internalErrorNoLogPath,
      tone: 'warning',
      action: 'model',
    });
    expect(describeAgentError(info('CONFIG_MODEL_NOT_CONFIGURED', false, 'configuration', 'notAKey')).message).toBe(
      en.modelNotConfigured,
    );
  });

  it.each([
    [true, 'runtime', en.temporaryUnavailable, 'error'],
    [false, 'auth', en.internalErrorNoLogPath, 'warning'],
    [false, 'configuration', en.internalErrorNoLogPath, 'warning'],
    [false, 'network', en.internalErrorNoLogPath, 'error'],
  ])('an unlisted code with retryable %s and category %s', (retryable, category, message, tone) => {
    expect(describeAgentError(info('NEW_CODE', retryable, category))).toEqual({ message, tone });
  });

  it.each([
    [{ code: 'AUTH_INVALID_CREDENTIALS', category: 'auth', retryable: 'no', userMessageKey: '' }],
    [{ code: 'AUTH_INVALID_CREDENTIALS', category: 'auth', retryable: false }],
    [null],
  ])('treats a malformed value %j as no information', (bad) => {
    expect(describeAgentError(bad, 'plain words')).toEqual({ message: 'plain words', tone: 'error' });
  });
});

describe('describeAgentError by text', () => {
  it.each([
    ['__MODEL_NOT_CONFIGURED__', en.modelNotConfigured, 'warning', 'model'],
    ['__CLAUDE_CODE_NOT_FOUND__', en.claudeCodeNotFound, 'warning', 'model'],
    ['__API_KEY_ERROR__', en.apiKeyError, 'warning', 'apiKey'],
    ['x __AGENT_PROCESS_ERROR__ y', en.agentProcessError, 'warning', 'apiKey'],
    [
      '__INTERNAL_ERROR__|/home/u/.vorendale/logs/app.log|extra',
      'Internal server error. Please check log file: /home/u/.vorendale/logs/app.log',
      'error',
      undefined,
    ],
    ['Please run /login first', en.apiKeyError, 'warning', 'apiKey'],
    ['API Error: 401 denied', en.apiKeyError, 'warning', 'apiKey'],
    ['HTTP 403', en.apiKeyError, 'warning', 'apiKey'],
    ['http 404: plan expired', en.sessionPlanNotFound, 'error', undefined],
    ['http 404: nothing here', en.temporaryUnavailable, 'error', undefined],
    ['server error: 503', en.temporaryUnavailable, 'error', undefined],
    ['api error 429', en.temporaryUnavailable, 'error', undefined],
    ['The model is Overloaded', en.temporaryUnavailable, 'error', undefined],
    ['provider xyz is currently unavailable', en.temporaryUnavailable, 'error', undefined],
    ['暂无可用账号', en.temporaryUnavailable, 'error', undefined],
    ['{"type":"error","error":{}}', en.temporaryUnavailable, 'error', undefined],
    ['HTTP 418 teapot', en.temporaryUnavailable, 'error', undefined],
    ['', en.internalErrorNoLogPath, 'error', undefined],
    ['The disk is full', 'The disk is full', 'error', undefined],
  ])('%j', (text, message, tone, action) => {
    expect(describeAgentError(undefined, text)).toEqual(action ? { message, tone, action } : { message, tone });
  });

  it('reads stored error texts that hold error information', () => {
    const stored = JSON.stringify(info('AUTH_INVALID_CREDENTIALS', false, 'auth', 'apiKeyError'));
    expect(describeAgentError(parseAgentErrorInfo(stored), stored).action).toBe('apiKey');
    expect(parseAgentErrorInfo('{"code":1}')).toBeNull();
    expect(parseAgentErrorInfo('not json')).toBeNull();
  });

  it('speaks Chinese when the settings name no language', () => {
    localStorage.setItem(SETTINGS_STORAGE_KEY, JSON.stringify({ language: '' }));
    resetSettingsStoreForTests();
    expect(describeAgentError(undefined, '').message).toBe(dictionaries['zh-CN'].common.errors.internalErrorNoLogPath);
  });
});

describe('describeRequestFailure', () => {
  it.each([
    [new TypeError('Failed to fetch'), en.connectionFailedFinal],
    [new TypeError('Load failed'), en.connectionFailedFinal],
    [new Error('NetworkError when attempting to fetch resource.'), en.connectionFailedFinal],
    [new Error('blocked by CORS policy'), en.corsError],
    [new Error('Request Timeout'), en.timeout],
    [new Error('connect ECONNREFUSED 127.0.0.1:2620'), en.serverNotRunning],
    [new Error('The disk is full'), 'The disk is full'],
  ])('%s', (error, message) => {
    expect(describeRequestFailure(error).message).toBe(message);
  });
});
