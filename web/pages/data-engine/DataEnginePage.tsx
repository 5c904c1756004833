import { useLanguage } from '../../i18n/LanguageProvider';
import { PlaceholderPage } from '../frame/PlaceholderPage';

export function DataEnginePage() {
  const { t } = useLanguage();
  return <PlaceholderPage title={t.nav.dataEngine} />;
}
