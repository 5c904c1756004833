// Records of the account service as the interface reads them.

export interface AccountUser {
  account?: string;
  mobile?: string;
  nickname?: string;
  avatar?: string;
  inviteCode?: string;
  invite_code?: string;
  last_login_time?: number;
}

export interface TokenReply {
  access_token: string;
  refresh_token: string;
  token_type: string;
  expires_in: number;
  refresh_expires_in: number;
  user: AccountUser;
}

export interface AccountSession {
  accessToken: string;
  refreshToken: string;
  tokenType: string;
  /** Milliseconds since the epoch. */
  expiresAt: number;
  refreshExpiresAt: number;
  user: AccountUser;
}

export interface ModelRecord {
  id?: string | number;
  model_code: string;
  model_name: string;
}

export interface ModelGroups {
  text?: ModelRecord[];
  image?: ModelRecord[];
}

export interface AccessToken {
  api_key?: string;
  expire_time?: number;
  groups?: ModelGroups;
}

export interface ModelVendor {
  vendor_code?: string;
  name?: string;
  base_url?: string;
  api_config?: Record<string, unknown> | string;
}

export interface BootstrapModels {
  groups?: ModelGroups;
  tokens?: AccessToken[];
  api_keys?: string[];
  base_url?: string;
  vendor?: ModelVendor;
}

export interface Bootstrap {
  user?: AccountUser;
  models?: BootstrapModels;
}

export interface BootstrapCache {
  fetchedAt: number;
  stale: boolean;
  data: Bootstrap;
}

export interface LoginFormPrefs {
  lastMobile: string;
  lastAccount: string;
}

export type ModelKind = 'text' | 'image';
