// The language provider: the language stored in the settings (detected from the browser on a first
// start), the document's language attribute and title kept in step, and every change saved.
import { useCallback, useEffect, useMemo, useState, type ReactNode } from 'react';
import { nameForLanguage } from '../i18n/appName';
import { browserLanguageTag, resolveStartLanguage } from '../i18n/detect';
import type { LanguageCode } from '../i18n/types';
import { LanguageContext, languageState } from '../i18n/useLanguage';
import { getSettings, saveSettings } from './store';
import { useNamesInForce } from './useNamesInForce';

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

  const value = useMemo(() => languageState(language, setLanguage, names), [language, setLanguage, names]);
  return <LanguageContext.Provider value={value}>{children}</LanguageContext.Provider>;
}
