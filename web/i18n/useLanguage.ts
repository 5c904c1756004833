// The current language as the screens use it: its dictionary, a lookup by key path and the product
// names. The value comes from the language provider near the root (settings/LanguageProvider).
import { createContext, useContext } from 'react';
import { nameForLanguage, replaceAppName, type AppNames } from './appName';
import { dictionaries } from './dictionaries';
import { translate } from './translate';
import type { Dictionary, LanguageCode, PlaceholderValues } from './types';

export interface LanguageState {
  language: LanguageCode;
  setLanguage: (code: LanguageCode) => void;
  t: Dictionary;
  tt: (path: string, values?: PlaceholderValues) => string;
  names: AppNames;
}

export const LanguageContext = createContext<LanguageState | null>(null);

/** The state a provider hands down for the given language and names. */
export function languageState(
  language: LanguageCode,
  setLanguage: (code: LanguageCode) => void,
  names: AppNames,
): LanguageState {
  const t = dictionaries[language];
  return { language, setLanguage, t, tt: (path, values) => translate(t, path, values), names };
}

function useLanguageState(): LanguageState {
  const state = useContext(LanguageContext);
  if (!state) throw new Error('useLanguage must be used within a LanguageProvider');
  return state;
}

export function useLanguage(): Omit<LanguageState, 'names'> {
  const { language, setLanguage, t, tt } = useLanguageState();
  return { language, setLanguage, t, tt };
}

export function useAppName() {
  const { language, names } = useLanguageState();
  return {
    appName: nameForLanguage(names, language),
    appNameZh: names.zh,
    appNameEn: names.en,
    replaceAppName: (text: string) => replaceAppName(text, names),
  };
}
