import type { AccentColorId, BackgroundStyle, ThemeMode } from './types';

export const accentColors: Record<AccentColorId, { name: string; light: string; dark: string }> = {
  orange: { name: 'Orange', light: 'oklch(0.6716 0.1368 48.513)', dark: 'oklch(0.7214 0.1337 49.9802)' },
  blue: { name: 'Blue', light: 'oklch(0.5469 0.1914 262.881)', dark: 'oklch(0.6232 0.1914 262.881)' },
  green: { name: 'Green', light: 'oklch(0.5966 0.1397 149.214)', dark: 'oklch(0.6489 0.1397 149.214)' },
  purple: { name: 'Purple', light: 'oklch(0.5412 0.1879 293.541)', dark: 'oklch(0.6135 0.1879 293.541)' },
  pink: { name: 'Pink', light: 'oklch(0.6171 0.1762 349.761)', dark: 'oklch(0.6894 0.1762 349.761)' },
  red: { name: 'Red', light: 'oklch(0.5772 0.2077 27.325)', dark: 'oklch(0.6495 0.2077 27.325)' },
  sage: { name: 'Sage', light: 'oklch(0.4531 0.0891 152.535)', dark: 'oklch(0.5654 0.1091 152.535)' },
};

export const backgroundStyles: Record<BackgroundStyle, { name: string; description: string }> = {
  default: { name: 'Default', description: 'Clean neutral background' },
  warm: { name: 'Warm', description: 'Cozy cream and beige tones' },
  cool: { name: 'Cool', description: 'Crisp blue-gray tones' },
};

export function systemPrefersDark(): boolean {
  return (
    typeof window !== 'undefined' &&
    typeof window.matchMedia === 'function' &&
    window.matchMedia('(prefers-color-scheme: dark)').matches
  );
}

export function resolveTheme(theme: ThemeMode | string): 'light' | 'dark' {
  if (theme === 'dark') return 'dark';
  if (theme === 'light') return 'light';
  return systemPrefersDark() ? 'dark' : 'light';
}

/** Puts the resolved theme, the accent colour and the background style on the document root. */
export function applyTheme(
  resolved: 'light' | 'dark',
  accent: string,
  background: string,
  root: HTMLElement = document.documentElement,
): void {
  root.classList.toggle('dark', resolved === 'dark');
  const colors = accentColors[accent as AccentColorId];
  if (colors) {
    for (const variable of ['--primary', '--ring', '--sidebar-primary', '--sidebar-ring'])
      root.style.setProperty(variable, colors[resolved]);
  }
  root.classList.remove('bg-warm', 'bg-cool');
  if (background !== 'default') root.classList.add(`bg-${background}`);
}
