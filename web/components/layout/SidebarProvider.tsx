import { createContext, useContext, useMemo, useState, type ReactNode } from 'react';

interface SidebarState {
  leftOpen: boolean;
  rightOpen: boolean;
  toggleLeft: () => void;
  toggleRight: () => void;
  setLeftOpen: (open: boolean) => void;
  setRightOpen: (open: boolean) => void;
}

const SidebarContext = createContext<SidebarState | null>(null);

/** Pane state of one page: both panes open when the page mounts; nothing is stored. */
export function SidebarProvider({ children }: { children: ReactNode }) {
  const [leftOpen, setLeftOpen] = useState(true);
  const [rightOpen, setRightOpen] = useState(true);
  const value = useMemo(
    () => ({
      leftOpen,
      rightOpen,
      setLeftOpen,
      setRightOpen,
      toggleLeft: () => setLeftOpen((open) => !open),
      toggleRight: () => setRightOpen((open) => !open),
    }),
    [leftOpen, rightOpen],
  );
  return <SidebarContext.Provider value={value}>{children}</SidebarContext.Provider>;
}

export function useSidebar(): SidebarState {
  const state = useContext(SidebarContext);
  if (!state) throw new Error('useSidebar must be used within a SidebarProvider');
  return state;
}
