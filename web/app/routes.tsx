import type { ReactNode } from 'react';
import type { RouteObject } from 'react-router-dom';
import { AccountGuard } from '../account/AccountProvider';
import { DataEnginePage } from '../pages/data-engine/DataEnginePage';
import { RouteErrorPage } from './RouteErrorPage';
import { SignInDialog } from './AuthDialog';
import { HomePage } from '../pages/home/HomePage';
import { KnowledgePage } from '../pages/knowledge/KnowledgePage';
import { LibraryPage } from '../pages/library/LibraryPage';
import { SetupPage } from '../pages/setup/SetupPage';
import { SkillsPage } from '../pages/skills/SkillsPage';
import { TaskPage } from '../pages/task/TaskPage';
import { SetupGuard } from './SetupGuard';

// The setup page comes first: the sign-in dialog opens only once the environment check let the page through.
const guarded = (page: ReactNode) => (
  <SetupGuard>
    <AccountGuard signIn={<SignInDialog />}>{page}</AccountGuard>
  </SetupGuard>
);

/** The routes of the interface; a path that matches none shows the error page through `/`. */
export const routes: RouteObject[] = [
  { path: '/', element: guarded(<HomePage />) },
  { path: '/data-engine', element: guarded(<DataEnginePage />) },
  { path: '/task', element: guarded(<TaskPage />) },
  { path: '/library', element: guarded(<LibraryPage />) },
  { path: '/skills', element: guarded(<SkillsPage />) },
  { path: '/knowledge', element: guarded(<KnowledgePage />) },
  { path: '/setup', element: <SetupPage /> },
].map((route) => ({ ...route, errorElement: <RouteErrorPage /> }));
