import { useLanguage } from '../../i18n/useLanguage';
import { PlaceholderPage } from '../../components/layout/PlaceholderPage';

export function KnowledgePage() {
  const { t } = useLanguage();
  return <PlaceholderPage title={t.nav.knowledgeBase} />;
}
