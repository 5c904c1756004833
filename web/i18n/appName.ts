import type { LanguageCode } from './types';

/** The built-in product names, in force while the settings leave theirs blank. */
export const DEFAULT_APP_NAME_ZH = '砚澜';
export const DEFAULT_APP_NAME_EN = 'Vorendale';

export interface AppNames {
  zh: string;
  en: string;
}

/** The names in force: the settings' names trimmed, or the built-in ones when blank. */
export function namesInForce(settings: { appNameZh?: unknown; appNameEn?: unknown }): AppNames {
  const trimmed = (value: unknown) => (typeof value === 'string' ? value.trim() : '');
  return {
    zh: trimmed(settings.appNameZh) || DEFAULT_APP_NAME_ZH,
    en: trimmed(settings.appNameEn) || DEFAULT_APP_NAME_EN,
  };
}

export function nameForLanguage(names: AppNames, language: LanguageCode | string): string {
  return language === 'en-US' ? names.en : names.zh;
}

/** Turns the built-in product names inside a text into the names in force, whatever the language. */
export function replaceAppName(text: string, names: AppNames): string {
  if (!text) return text;
  return text.split('砚澜').join(names.zh).split('Vorendale').join(names.en).split('Halvenor').join(names.en);
}
