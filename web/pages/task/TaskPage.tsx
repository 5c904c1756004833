import { useSearchParams } from 'react-router-dom';
import { useLanguage } from '../../i18n/LanguageProvider';
import { PlaceholderPage } from '../frame/PlaceholderPage';

export function TaskPage() {
  const { t } = useLanguage();
  const [params] = useSearchParams();
  return <PlaceholderPage title={t.task.workspace} allHandlers currentTaskId={params.get('taskId') ?? undefined} />;
}
