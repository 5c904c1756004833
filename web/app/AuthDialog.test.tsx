import { fireEvent, screen, waitFor } from '@testing-library/react';
import { keyValueStorageKey } from '../settings/localStore';
import { renderWithProviders } from '../testing/renderWithProviders';
import { AuthDialog } from './AuthDialog';
import { LOGIN_PREFS_KEY } from '../account/storage';
import { signedOutAccount } from '../account/testing/signedOutAccount';
import type { AccountState } from '../account/useAccountState';

function renderDialog(overrides: Partial<AccountState> = {}) {
  const account = { ...signedOutAccount, ...overrides };
  renderWithProviders(<AuthDialog account={account} />);
  return account;
}

const type = (label: string, value: string) =>
  fireEvent.change(screen.getByLabelText(label, { exact: true }), { target: { value } });
const click = (name: string) => fireEvent.click(screen.getByRole('button', { name }));

describe('AuthDialog', () => {
  beforeEach(() => {
    localStorage.clear();
    vi.spyOn(globalThis, 'fetch').mockResolvedValue(new Response('{}'));
  });

  it('refuses a registration whose passwords differ and a password change to the same password', async () => {
    const registerAccount = vi.fn(async () => {});
    const changePassword = vi.fn(async () => {});
    renderDialog({ registerAccount, changePassword });
    click('使用账号密码登录');
    click('还没有账号？去创建');
    type('账号', 'alice');
    type('密码', 'one');
    type('确认密码', 'two');
    click('创建并返回登录');
    expect(await screen.findByRole('alert')).toHaveTextContent('两次输入的密码不一致');
    expect(registerAccount).not.toHaveBeenCalled();

    click('使用手机号验证码登录');
    click('使用账号密码登录');
    click('修改密码');
    type('账号', 'alice');
    type('原密码', 'same');
    type('新密码', 'same');
    click('验证并修改');
    expect(await screen.findByRole('alert')).toHaveTextContent('新旧密码不能相同');
    expect(changePassword).not.toHaveBeenCalled();
  });

  it('signs in by password, remembers the account name but never the password, and shows failures', async () => {
    const loginWithPassword = vi
      .fn()
      .mockRejectedValueOnce(new Error('账号或密码错误'))
      .mockResolvedValueOnce(undefined);
    renderDialog({ loginWithPassword });
    click('使用账号密码登录');
    type('账号', ' alice ');
    type('密码', 'secret');
    type('邀请码', '  ');
    click('登录账号');
    expect(await screen.findByRole('alert')).toHaveTextContent('账号或密码错误');
    click('登录账号');
    await waitFor(() => expect(loginWithPassword).toHaveBeenCalledTimes(2));
    expect(loginWithPassword).toHaveBeenLastCalledWith('alice', 'secret', undefined);
    await waitFor(() => expect(localStorage.getItem(keyValueStorageKey(LOGIN_PREFS_KEY))).toContain('alice'));
    expect(localStorage.getItem(keyValueStorageKey(LOGIN_PREFS_KEY))).not.toContain('secret');
  });
});
