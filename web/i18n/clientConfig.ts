// The white-label configuration: the record the interface holds, its built-in values and how the file
// `/client-config.json` is read into it.
import builtInLogo from './builtInLogo.webp';

export interface ClientConfig {
  schemaVersion: string;
  appName: { zh: string; en: string; defaultLocale: 'zh' | 'en' };
  wechat: { id: string };
  wechatId: string;
  clientApp: string;
  qrCodePath: string;
  shareUrl: string;
  logoPath: string;
}

/** The logo shown wherever the configured one fails to load. */
export const BUILT_IN_LOGO: string = builtInLogo;

export const defaultClientConfig: ClientConfig = {
  schemaVersion: '1',
  appName: { zh: '砚澜', en: 'Vorendale', defaultLocale: 'zh' },
  wechat: { id: 'vorendale_research' },
  wechatId: 'vorendale_research',
  clientApp: 'vorendale',
  // No contact picture is shipped: screens show one only where an edition's configuration names it.
  qrCodePath: '',
  shareUrl: 'https://www.pellucast.example/vorendale',
  logoPath: '/app-icon.png',
};

type Loose = Record<string, unknown>;

const isObject = (value: unknown): value is Loose =>
  value !== null && typeof value === 'object' && !Array.isArray(value);

/** The file's value when it is a non-empty text, else the built-in one. */
function textOr(value: unknown, fallback: string): string {
  return typeof value === 'string' && value !== '' ? value : fallback;
}

export function normalizeClientConfig(raw: unknown): ClientConfig {
  const d = defaultClientConfig;
  if (!isObject(raw)) return { ...d, appName: { ...d.appName }, wechat: { ...d.wechat } };
  const appName = isObject(raw.appName) ? raw.appName : {};
  const wechat = isObject(raw.wechat) ? raw.wechat : {};
  const wechatId = textOr(raw.wechatId, textOr(wechat.id, d.wechatId));
  return {
    schemaVersion: textOr(raw.schemaVersion, d.schemaVersion),
    appName: {
      zh: textOr(appName.zh, d.appName.zh),
      en: textOr(appName.en, d.appName.en),
      defaultLocale: appName.defaultLocale === 'en' ? 'en' : 'zh',
    },
    wechat: { id: wechatId },
    wechatId,
    clientApp: textOr(raw.clientApp, d.clientApp),
    qrCodePath: textOr(raw.qrCodePath, d.qrCodePath),
    shareUrl: textOr(raw.shareUrl, d.shareUrl),
    logoPath: textOr(raw.logoPath, d.logoPath),
  };
}

/** Reads `/client-config.json` past every cache; a failure is raised with "HTTP <status>". */
export async function fetchClientConfig(signal?: AbortSignal): Promise<ClientConfig> {
  const response = await fetch('/client-config.json', { cache: 'no-store', signal });
  if (!response.ok) throw new Error(`HTTP ${response.status}`);
  return normalizeClientConfig(await response.json());
}

/** The invite link: `shareUrl` with `invite_code` set, read relative to the page's origin. */
export function buildShareLink(shareUrl: string, inviteCode: string, origin: string = window.location.origin): string {
  if (!inviteCode) return shareUrl;
  try {
    const url = new URL(shareUrl, origin);
    url.searchParams.set('invite_code', inviteCode);
    return url.toString();
  } catch {
    return `${shareUrl}${shareUrl.includes('?') ? '&' : '?'}invite_code=${encodeURIComponent(inviteCode)}`;
  }
}
