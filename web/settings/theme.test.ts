import { applyTheme } from './theme';

describe('applyTheme', () => {
  it('sets the dark class, the accent variables and one background class', () => {
    const root = document.createElement('div');
    root.classList.add('bg-cool');
    applyTheme('dark', 'sage', 'warm', root);
    expect(root.classList.contains('dark')).toBe(true);
    expect(root.style.getPropertyValue('--primary')).toBe('oklch(0.5654 0.1091 152.535)');
    expect(root.style.getPropertyValue('--sidebar-ring')).toBe('oklch(0.5654 0.1091 152.535)');
    expect([...root.classList]).toEqual(['dark', 'bg-warm']);
    applyTheme('light', 'nope', 'default', root);
    expect([...root.classList]).toEqual([]);
    expect(root.style.getPropertyValue('--primary')).toBe('oklch(0.5654 0.1091 152.535)');
  });
});
