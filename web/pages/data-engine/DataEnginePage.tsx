import { useLanguage } from '../../i18n/useLanguage';
import { PlaceholderPage } from '../../components/layout/PlaceholderPage';

export function DataEnginePage() {
  const { t } = useLanguage();
  return <PlaceholderPage title={t.nav.dataEngine} />;
}
