// Before any page: is the agent runtime usable? If not, the setup page is shown with a skip.
import { useEffect, useState, type ReactNode } from 'react';
import { CenteredSpinner } from '../account/AccountProvider';
import { useLanguage } from '../i18n/useLanguage';
import { SetupPage } from '../pages/setup/SetupPage';
import { cachedEnvironmentCheck, checkEnvironment } from '../service/environmentCheck';

type GuardState = 'checking' | 'ready' | 'setup';

export function SetupGuard({ children }: { children: ReactNode }) {
  const { t } = useLanguage();
  // A known good result shows the page at once, without a spinner between routes.
  const [state, setState] = useState<GuardState>(() => (cachedEnvironmentCheck() === true ? 'ready' : 'checking'));
  useEffect(() => {
    if (state !== 'checking') return;
    let active = true;
    void checkEnvironment().then((ok) => active && setState(ok ? 'ready' : 'setup'));
    return () => {
      active = false;
    };
  }, [state]);
  if (state === 'checking') return <CenteredSpinner text={t.setup.checkingEnvironment} />;
  if (state === 'setup') return <SetupPage onSkip={() => setState('ready')} />;
  return <>{children}</>;
}
