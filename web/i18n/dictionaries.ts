import { enUS } from './locales/en-US';
import { zhCN } from './locales/zh-CN';
import type { Dictionary, LanguageCode } from './types';

export const DEFAULT_LANGUAGE: LanguageCode = 'zh-CN';

export const dictionaries: Record<LanguageCode, Dictionary> = { 'zh-CN': zhCN, 'en-US': enUS };

export function isLanguageCode(value: unknown): value is LanguageCode {
  return value === 'zh-CN' || value === 'en-US';
}

/** The picker's two entries; their labels are the same in both languages. */
export const languageOptions: ReadonlyArray<{ code: LanguageCode; label: string }> = [
  { code: 'en-US', label: 'English' },
  { code: 'zh-CN', label: '简体中文' },
];
