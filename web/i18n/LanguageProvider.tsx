import { createContext, useCallback, useContext, useEffect, useMemo, useState, type ReactNode } from 'react';
import { getSettings, saveSettings } from '../settings/store';
import { nameForLanguage, replaceAppName, type AppNames } from './appName';
import { browserLanguageTag, resolveStartLanguage } from './detect';
import { dictionaries } from './dictionaries';
import { translate } from './translate';
import type { Dictionary, LanguageCode, PlaceholderValues } from './types';
import { useNamesInForce } from './useNamesInForce';

interface LanguageState {
  language: LanguageCode;
  setLanguage: (code: LanguageCode) => void;
  t: Dictionary;
  tt: (path: string, values?: PlaceholderValues) => string;
  names: AppNames;
}

const LanguageContext = createContext<LanguageState | null>(null);

function startLanguage(): LanguageCode {
  const settings = getSettings();
  const { language, detected } = resolveStartLanguage(settings.language, browserLanguageTag());
  if (detected) void saveSettings({ ...settings, language });
  return language;
}

export function LanguageProvider({ children }: { children: ReactNode }) {
  const [language, setLanguageState] = useState<LanguageCode>(startLanguage);
  const names = useNamesInForce();

  useEffect(() => {
    document.documentElement.lang = language;
  }, [language]);

  useEffect(() => {
    document.title = nameForLanguage(names, language);
  }, [names, language]);

  const setLanguage = useCallback((code: LanguageCode) => {
    setLanguageState(code);
    void saveSettings({ ...getSettings(), language: code });
  }, []);

  const value = useMemo<LanguageState>(() => {
    const t = dictionaries[language];
    return { language, setLanguage, t, tt: (path, values) => translate(t, path, values), names };
  }, [language, setLanguage, names]);

  return <LanguageContext.Provider value={value}>{children}</LanguageContext.Provider>;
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
