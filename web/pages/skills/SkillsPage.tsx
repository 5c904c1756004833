import { useLanguage } from '../../i18n/useLanguage';
import { PlaceholderPage } from '../../components/layout/PlaceholderPage';

export function SkillsPage() {
  const { t } = useLanguage();
  return <PlaceholderPage title={t.nav.skills} />;
}
