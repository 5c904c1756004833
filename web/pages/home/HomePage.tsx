import { useLanguage } from '../../i18n/useLanguage';
import { PageFrame } from '../../components/layout/PageFrame';
import { useTaskList } from '../../components/layout/useTaskList';
import { ChatInput } from '../../components/prompt-box/ChatInput';
import { ModelChooser } from '../../components/prompt-box/ModelChooser';
import { useHomeSubmit } from './useHomeSubmit';
import { useModelChooser } from '../../components/prompt-box/useModelChooser';

export function HomePage() {
  const { t } = useLanguage();
  const { tasks, runningTaskIds, handlers } = useTaskList({ reloadOnPin: true, counted: false });
  const chooser = useModelChooser();
  const submit = useHomeSubmit(chooser.selected);
  return (
    <PageFrame sidebar={{ tasks, runningTaskIds, ...handlers }}>
      <div className="home-page">
        <h1>{t.home.welcomeTitle}</h1>
        <ChatInput
          variant="home"
          placeholder={t.home.inputPlaceholder}
          onSubmit={submit}
          autoFocus
          modelChooser={<ModelChooser {...chooser} />}
        />
      </div>
    </PageFrame>
  );
}
