import { useAppName, useLanguage } from '../../i18n/LanguageProvider';

/** The dependency check page, drawn without the frame. */
export function SetupPage() {
  const { t } = useLanguage();
  const { replaceAppName } = useAppName();
  return (
    <main className="setup-page">
      <h1>{replaceAppName(t.setup.title)}</h1>
      <p>{t.setup.subtitle}</p>
    </main>
  );
}
