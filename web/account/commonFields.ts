// The fields every account request body carries, computed once when the interface loads.
import { defaultClientConfig } from '../i18n/clientConfig';

export const CLIENT_VERSION = '1.6.14';
export const DEVICE_ID_KEY = 'vorendale_device_id';

export interface CommonFields {
  client_app: string;
  client_version: string;
  platform: string;
  device_id: string;
}

export function detectPlatform(userAgent: string | undefined): string {
  if (userAgent === undefined) return 'unknown';
  if (userAgent.includes('Windows')) return 'windows';
  if (userAgent.includes('Mac')) return 'macos';
  return 'web';
}

export function readDeviceId(): string {
  try {
    const stored = localStorage.getItem(DEVICE_ID_KEY);
    if (stored) return stored;
    const id = `vorendale-${crypto.randomUUID()}`;
    localStorage.setItem(DEVICE_ID_KEY, id);
    return id;
  } catch {
    return 'vorendale-web';
  }
}

let fields: CommonFields | null = null;

export function commonFields(): CommonFields {
  fields ??= {
    client_app: defaultClientConfig.clientApp,
    client_version: CLIENT_VERSION,
    platform: detectPlatform(typeof navigator === 'undefined' ? undefined : navigator.userAgent),
    device_id: readDeviceId(),
  };
  return fields;
}
