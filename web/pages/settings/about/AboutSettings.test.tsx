import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { signedOutAccount } from '../../../account/testing/signedOutAccount';
import { fakeAccountService, ok, quietConsole, type Answer } from '../../../account/testing/fakeAccountService';
import type { AccountState } from '../../../account/useAccountState';
import { resetLogQueueForTests } from '../../../service/logToServer';
import { renderWithProviders } from '../../../testing/renderWithProviders';
import { SettingsDialog } from '../SettingsDialog';
import { resetLatestReleaseForTests } from './latestRelease';

// Inside the shell the account service is reached through the native HTTP client; here it is the
// page's fetch, which each test scripts.
vi.mock('../../../service/nativeClient', () => ({
  loadNativeFetch: async () => (input: RequestInfo | URL, init?: RequestInit) => fetch(input, init),
}));

const MAC = 'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko)';
const LINUX = 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko)';
const signedIn: AccountState = { ...signedOutAccount, status: 'authenticated' };
const RELEASE = '/package-release/latest?platform=macos&arch=x64';

function openAbout(userAgent: string, releases: Answer[], account = signedIn) {
  vi.spyOn(navigator, 'userAgent', 'get').mockReturnValue(userAgent);
  const service = fakeAccountService({ [RELEASE]: releases });
  const popup = vi.spyOn(window, 'open').mockReturnValue(null);
  renderWithProviders(<SettingsDialog open onOpenChange={() => {}} initialCategory="about" />, { account });
  return { ...service, popup, page: screen.getByRole('region', { name: 'About' }) };
}

const record = (version: string, extra = {}) =>
  ok({
    record: {
      package_version: version,
      package_name: `Vorendale-${version}.dmg`,
      package_size: 204800,
      package_download_url: `https://releases.pellucast.com/vorendale/desktop-release/Vorendale-${version}.dmg`,
      ...extra,
    },
  });

describe('AboutSettings', () => {
  beforeEach(() => {
    localStorage.clear();
    quietConsole();
    resetLatestReleaseForTests();
  });
  afterEach(() => {
    resetLogQueueForTests();
    vi.unstubAllGlobals();
    vi.restoreAllMocks();
  });

  it('offers the download page on Linux and asks nothing of the account service', async () => {
    const { page, sent, popup } = openAbout(LINUX, []);
    fireEvent.click(within(page).getByRole('button', { name: 'Upgrade' }));
    await waitFor(() => expect(popup).toHaveBeenCalledTimes(1));
    expect(String(popup.mock.calls[0][0])).toContain('utm_source=vorendale_desktop');
    expect(sent).toEqual([]);
    expect(within(page).getByText('2026.03.27')).toBeInTheDocument();
    expect(within(page).getByTestId('current-version')).toHaveTextContent('0.0.0');
  });

  it('asks to sign in first when nobody is signed in', () => {
    const { page, sent } = openAbout(MAC, [], signedOutAccount);
    expect(within(page).getByRole('button', { name: 'Please log in' })).toBeInTheDocument();
    expect(sent).toEqual([]);
  });

  it('offers a newer release with its size, and outside the shell opens the package address', async () => {
    const { page, sent, popup } = openAbout(MAC, [record('1.7.0')]);
    const button = await within(page).findByRole('button', { name: 'Download latest version' });
    expect(sent.map((r) => r.path)).toEqual([RELEASE]);
    expect(within(page).getByTestId('update-line')).toHaveTextContent('Latest version: 1.7.0');
    fireEvent.click(button);
    const dialog = screen.getByRole('dialog', { name: 'Download Update' });
    expect(within(dialog).getByText('200 MB')).toBeInTheDocument();
    expect(within(dialog).getByText('1.7.0')).toBeInTheDocument();
    fireEvent.click(within(dialog).getByRole('button', { name: 'Download Now' }));
    await waitFor(() =>
      expect(popup).toHaveBeenCalledWith(
        'https://releases.pellucast.com/vorendale/desktop-release/Vorendale-1.7.0.dmg',
        '_blank',
        'noopener,noreferrer',
      ),
    );
    // The page is opened before the download settles and closes its dialog.
    await waitFor(() => expect(screen.queryByRole('dialog', { name: 'Download Update' })).toBeNull());
    expect(within(page).getByRole('button', { name: 'Download latest version' })).toBeEnabled();
  });

  it.each([
    ['an older release is no update', [record('0.0.0')], 'Already up to date', null],
    ['no release is no update', [ok({ record: null })], 'Already up to date', null],
    ['a two-part version fails the check', [record('1.7')], 'Check failed, retry', 'Invalid semantic version'],
  ])('%s', async (_, releases, label, line) => {
    const { page } = openAbout(MAC, releases);
    await within(page).findByRole('button', { name: label });
    if (line) expect(within(page).getByTestId('update-line')).toHaveTextContent(line);
    else expect(within(page).queryByTestId('update-line')).toBeNull();
  });

  it('checks again from the retry button', async () => {
    const { page, sent } = openAbout(MAC, [record('1.7'), record('1.7.0')]);
    const retry = await within(page).findByRole('button', { name: 'Check failed, retry' });
    await new Promise((r) => setTimeout(r, 3001));
    fireEvent.click(retry);
    await within(page).findByRole('button', { name: 'Download latest version' });
    expect(sent).toHaveLength(2);
  }, 10000);

  it('in the shell, checks once the program has told its version, and a refused package name stays shown', async () => {
    let tellVersion: (version: string) => void = () => {};
    const version = new Promise<string>((resolve) => (tellVersion = resolve));
    window.__VORENDALE_IPC__ = {
      invoke: async (cmd: string) => {
        if (cmd === 'app:version') return version;
        if (cmd === 'app:name') return 'Vorendale';
        if (cmd === 'get_desktop_arch') return 'x86_64';
        throw new Error(`Unknown command: ${cmd}`);
      },
    };
    try {
      const { page, sent } = openAbout(MAC, [record('1.7.0', { package_name: '../../.bashrc' })]);
      await within(page).findByRole('button', { name: 'Checking version' });
      await new Promise((r) => setTimeout(r, 50));
      expect(sent).toEqual([]);
      tellVersion('1.6.14');
      fireEvent.click(await within(page).findByRole('button', { name: 'Download latest version' }));
      expect(sent).toHaveLength(1);
      fireEvent.click(
        within(screen.getByRole('dialog', { name: 'Download Update' })).getByRole('button', { name: 'Download Now' }),
      );
      await waitFor(() =>
        expect(within(page).getByTestId('update-line')).toHaveTextContent('Update metadata has invalid package_name'),
      );
      await new Promise((r) => setTimeout(r, 100));
      expect(within(page).getByTestId('update-line')).toHaveTextContent('Update metadata has invalid package_name');
    } finally {
      delete window.__VORENDALE_IPC__;
    }
  });
});
