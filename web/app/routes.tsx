import { lazy, Suspense, type ReactNode } from 'react';
import type { RouteObject } from 'react-router-dom';
import { AccountGuard } from '../account/AccountProvider';
import { RouteErrorPage } from './RouteErrorPage';
import { SignInDialog } from './AuthDialog';
import { HomePage } from '../pages/home/HomePage';
import { LazySetupPage, SetupGuard } from './SetupGuard';

// The home page comes with the first screen; every other page loads its code when it is first shown.
const DataEnginePage = lazy(() =>
  import('../pages/data-engine/DataEnginePage').then((m) => ({ default: m.DataEnginePage })),
);
const TaskPage = lazy(() => import('../pages/task/TaskPage').then((m) => ({ default: m.TaskPage })));
const LibraryPage = lazy(() => import('../pages/library/LibraryPage').then((m) => ({ default: m.LibraryPage })));
const SkillsPage = lazy(() => import('../pages/skills/SkillsPage').then((m) => ({ default: m.SkillsPage })));
const KnowledgePage = lazy(() =>
  import('../pages/knowledge/KnowledgePage').then((m) => ({ default: m.KnowledgePage })),
);

/** A page whose code may still be loading: nothing is drawn in its place until it is there. */
const loaded = (page: ReactNode) => <Suspense fallback={null}>{page}</Suspense>;

// The setup page comes first: the sign-in dialog opens only once the environment check let the page through.
const guarded = (page: ReactNode) => (
  <SetupGuard>
    <AccountGuard signIn={<SignInDialog />}>{loaded(page)}</AccountGuard>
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
  { path: '/setup', element: loaded(<LazySetupPage />) },
].map((route) => ({ ...route, errorElement: <RouteErrorPage /> }));
