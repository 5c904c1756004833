// Stand-in for the environment check's guard: the page is let through at once. The service connection
// replaces this module.
import type { ReactNode } from 'react';

export function SetupGuard({ children }: { children: ReactNode }) {
  return <>{children}</>;
}
