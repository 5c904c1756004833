import { useAppName, useLanguage } from '../../i18n/LanguageProvider';
import { PlaceholderPage } from '../frame/PlaceholderPage';

export function HomePage() {
  const { t } = useLanguage();
  const { appName } = useAppName();
  return (
    <PlaceholderPage title={appName} allHandlers>
      <p>{t.home.welcomeSubtitle}</p>
    </PlaceholderPage>
  );
}
