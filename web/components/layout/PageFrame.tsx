import type { ReactNode } from 'react';
import { LeftSidebar, type LeftSidebarProps } from './LeftSidebar';
import { SidebarProvider } from './SidebarProvider';

/** Every page but the setup page: its own pane state, the left pane and a rounded content area. */
export function PageFrame({ sidebar, children }: { sidebar: LeftSidebarProps; children: ReactNode }) {
  return (
    <SidebarProvider>
      <div className="page-frame">
        <LeftSidebar {...sidebar} />
        <main className="page-content">{children}</main>
      </div>
    </SidebarProvider>
  );
}
