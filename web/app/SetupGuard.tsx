// Before any page: is the agent runtime usable? If not, the setup page is shown with a skip.
import { lazy, Suspense, useEffect, useState, type ReactNode } from 'react';
import { CenteredSpinner } from '../account/AccountProvider';
import { useLanguage } from '../i18n/useLanguage';
import { cachedEnvironmentCheck, checkEnvironment } from '../service/environmentCheck';

/** The setup page, its code loaded when it is first shown (most starts never show it). */
export const LazySetupPage = lazy(() => import('../pages/setup/SetupPage').then((m) => ({ default: m.SetupPage })));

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
  const checking = <CenteredSpinner text={t.setup.checkingEnvironment} />;
  if (state === 'checking') return checking;
  if (state === 'setup')
    return (
      <Suspense fallback={checking}>
        <LazySetupPage onSkip={() => setState('ready')} />
      </Suspense>
    );
  return <>{children}</>;
}
