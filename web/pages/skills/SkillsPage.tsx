import { useLanguage } from '../../i18n/LanguageProvider';
import { PlaceholderPage } from '../frame/PlaceholderPage';

export function SkillsPage() {
  const { t } = useLanguage();
  return <PlaceholderPage title={t.nav.skills} />;
}
