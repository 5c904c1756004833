import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { createRoot } from 'react-dom/client';
import { SETTINGS_STORAGE_KEY } from '../../settings/localStore';
import { renderWithProviders, withProviders } from '../../testing/renderWithProviders';
import { SettingsDialog } from './SettingsDialog';

const stored = () => JSON.parse(localStorage.getItem(SETTINGS_STORAGE_KEY)!);

describe('SettingsDialog and GeneralSettings', () => {
  beforeEach(() => {
    vi.spyOn(globalThis, 'fetch').mockRejectedValue(new TypeError('Failed to fetch'));
  });

  it('opens at the given category and saves names on every keystroke', async () => {
    renderWithProviders(<SettingsDialog open onOpenChange={() => {}} initialCategory="general" />);
    const page = screen.getByRole('region', { name: 'General' });
    const english = within(page).getByPlaceholderText('Vorendale');
    fireEvent.change(english, { target: { value: 'L' } });
    fireEvent.change(english, { target: { value: 'Lab' } });
    expect(stored().appNameEn).toBe('Lab');
    await waitFor(() => expect(document.title).toBe('Lab'));
    fireEvent.change(english, { target: { value: '' } });
    await waitFor(() => expect(document.title).toBe('Vorendale'));
  });

  it('stores accent, appearance and background choices and applies them to the document', async () => {
    renderWithProviders(<SettingsDialog open onOpenChange={() => {}} initialCategory="general" />);
    fireEvent.click(screen.getByText('Sage'));
    fireEvent.click(screen.getByText('Dark'));
    fireEvent.click(screen.getByText('Warm'));
    expect(stored()).toMatchObject({ accentColor: 'sage', theme: 'dark', backgroundStyle: 'warm' });
    expect(document.documentElement.classList.contains('dark')).toBe(true);
    expect(document.documentElement.classList.contains('bg-warm')).toBe(true);
    expect(document.documentElement.style.getPropertyValue('--primary')).toBe('oklch(0.5654 0.1091 152.535)');
    expect(screen.getByText('Sage').closest('button')).toHaveAttribute('aria-pressed', 'true');
  });

  it('lists the ten categories in order', () => {
    renderWithProviders(<SettingsDialog open onOpenChange={() => {}} />);
    const nav = screen.getByRole('navigation');
    expect(
      within(nav)
        .getAllByRole('button')
        .map((b) => b.textContent),
    ).toEqual([
      'Account',
      'General',
      'Decision Principles',
      'Working Style',
      'Workspace',
      'Model',
      'MCP',
      'Skills',
      'Data',
      'About',
    ]);
  });

  it('keeps a category chosen the moment the dialog shows', async () => {
    // The dialog's code arrives and its first drawing is committed; a quick click (a busy machine
    // widens the moment) lands before its effects have run. Outside act(), the click comes from a
    // mutation observer, which runs right after the commit, before React's next task.
    const environment = globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean };
    const actEnvironment = environment.IS_REACT_ACT_ENVIRONMENT;
    environment.IS_REACT_ACT_ENVIRONMENT = false;
    const root = createRoot(document.body.appendChild(document.createElement('div')));
    const clickDataOnceShown = new MutationObserver(() => {
      const data = screen.queryByRole('button', { name: 'Data' });
      if (!data) return;
      clickDataOnceShown.disconnect();
      fireEvent.click(data);
    });
    clickDataOnceShown.observe(document.body, { childList: true, subtree: true });
    try {
      root.render(withProviders(<SettingsDialog open onOpenChange={() => {}} initialCategory="account" />).tree);
      await waitFor(() => expect(screen.getByRole('region', { name: 'Data' })).toBeInTheDocument());
      await new Promise((resolve) => setTimeout(resolve, 50));
      expect(screen.getByRole('region', { name: 'Data' })).toBeInTheDocument();
    } finally {
      clickDataOnceShown.disconnect();
      root.unmount();
      environment.IS_REACT_ACT_ENVIRONMENT = actEnvironment;
    }
  });
});
