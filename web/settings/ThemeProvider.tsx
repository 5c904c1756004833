import { createContext, useCallback, useContext, useEffect, useMemo, useState, type ReactNode } from 'react';
import { getSettings, saveSettings } from './store';
import { applyTheme, resolveTheme } from './theme';
import type { ThemeMode } from './types';

interface ThemeState {
  theme: ThemeMode;
  resolvedTheme: 'light' | 'dark';
  accentColor: string;
  backgroundStyle: string;
  setTheme: (theme: ThemeMode) => void;
  setAccentColor: (accent: string) => void;
  setBackgroundStyle: (style: string) => void;
}

const ThemeContext = createContext<ThemeState | null>(null);

function saveField(field: 'theme' | 'accentColor' | 'backgroundStyle', value: string): void {
  void saveSettings({ ...getSettings(), [field]: value });
}

export function ThemeProvider({ children }: { children: ReactNode }) {
  const [theme, setThemeState] = useState<ThemeMode>(() => getSettings().theme || 'system');
  const [accentColor, setAccent] = useState<string>(() => getSettings().accentColor || 'orange');
  const [backgroundStyle, setBackground] = useState<string>(() => getSettings().backgroundStyle || 'default');
  const [systemTick, setSystemTick] = useState(0);
  // `systemTick` changes when the system's colour scheme does, so "system" resolves again.
  const resolvedTheme = useMemo(() => (systemTick >= 0 ? resolveTheme(theme) : 'light'), [theme, systemTick]);

  useEffect(
    () => applyTheme(resolvedTheme, accentColor, backgroundStyle),
    [resolvedTheme, accentColor, backgroundStyle],
  );

  useEffect(() => {
    if (theme !== 'system' || typeof window.matchMedia !== 'function') return;
    const query = window.matchMedia('(prefers-color-scheme: dark)');
    const onChange = () => setSystemTick((n) => n + 1);
    query.addEventListener('change', onChange);
    return () => query.removeEventListener('change', onChange);
  }, [theme]);

  const setTheme = useCallback((next: ThemeMode) => {
    setThemeState(next);
    saveField('theme', next);
  }, []);
  const setAccentColor = useCallback((next: string) => {
    setAccent(next);
    saveField('accentColor', next);
  }, []);
  const setBackgroundStyle = useCallback((next: string) => {
    setBackground(next);
    saveField('backgroundStyle', next);
  }, []);

  const value = useMemo(
    () => ({ theme, resolvedTheme, accentColor, backgroundStyle, setTheme, setAccentColor, setBackgroundStyle }),
    [theme, resolvedTheme, accentColor, backgroundStyle, setTheme, setAccentColor, setBackgroundStyle],
  );
  return <ThemeContext.Provider value={value}>{children}</ThemeContext.Provider>;
}

export function useTheme(): ThemeState {
  const state = useContext(ThemeContext);
  if (!state) throw new Error('useTheme must be used within a ThemeProvider');
  return state;
}
