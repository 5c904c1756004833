import { screen, waitFor } from '@testing-library/react';
import { signedOutAccount } from '../../account/testing/signedOutAccount';
import type { AccountState } from '../../account/useAccountState';
import type { AccountSession, AccountUser } from '../../account/types';
import { defaultClientConfig } from '../../i18n/clientConfig';
import { renderWithProviders } from '../../testing/renderWithProviders';
import { InviteDialog } from './InviteDialog';

const session = (user: AccountUser): AccountSession => ({
  accessToken: 'a',
  refreshToken: 'r',
  tokenType: 'Bearer',
  expiresAt: Date.now() + 3_600_000,
  refreshExpiresAt: Date.now() + 7_200_000,
  user,
});

function signedIn(sessionUser: AccountUser, bootstrapUser?: AccountUser): AccountState {
  return {
    ...signedOutAccount,
    status: 'authenticated',
    session: session(sessionUser),
    bootstrap: { fetchedAt: 1, stale: false, data: { user: bootstrapUser } },
    user: sessionUser,
  };
}

function renderDialog(account: AccountState, config?: Record<string, unknown>) {
  vi.spyOn(globalThis, 'fetch').mockImplementation(async () =>
    config ? Response.json(config) : new Response('', { status: 404 }),
  );
  return renderWithProviders(<InviteDialog open onClose={() => {}} />, { account });
}

const shareLinkField = () => screen.getByRole('textbox') as HTMLInputElement;

describe('InviteDialog', () => {
  it.each([
    ['the session user’s inviteCode', signedIn({ inviteCode: 'S1' }, { invite_code: 'B1' }), 'S1'],
    ['the session user’s invite_code', signedIn({ invite_code: 'S2' }, { inviteCode: 'B1' }), 'S2'],
    [
      'the bootstrap user’s code when the session user has none',
      signedIn({ nickname: 'n' }, { invite_code: 'B1' }),
      'B1',
    ],
    [
      'the bootstrap user’s inviteCode, blank session codes skipped',
      signedIn({ inviteCode: '' }, { inviteCode: 'B2' }),
      'B2',
    ],
  ])('shows %s', async (_, account, code) => {
    renderDialog(account);
    expect(screen.getByText(code)).toBeInTheDocument();
    expect(screen.getByRole('button', { name: '复制邀请码' })).toBeEnabled();
    expect(shareLinkField().value).toBe(`${defaultClientConfig.shareUrl}?invite_code=${code}`);
  });

  it('without any code shows none, disables copying the code and shares the plain link', () => {
    renderDialog(signedIn({ nickname: 'n' }, { nickname: 'n' }));
    expect(screen.getByText('暂无邀请码')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: '复制邀请码' })).toBeDisabled();
    expect(shareLinkField().value).toBe(defaultClientConfig.shareUrl);
  });

  it('shows no contact picture unless the configuration names one', async () => {
    const { unmount } = renderDialog(signedIn({ inviteCode: 'S1' }));
    await waitFor(() => expect(globalThis.fetch).toHaveBeenCalled());
    expect(screen.queryByRole('img')).toBeNull();
    unmount();

    renderDialog(signedIn({ inviteCode: 'S1' }), { qrCodePath: '/client-assets/contact.png' });
    expect(await screen.findByRole('img', { name: /WeChat/i })).toHaveAttribute('src', '/client-assets/contact.png');
  });
});
