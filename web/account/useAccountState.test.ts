import { act, renderHook, waitFor } from '@testing-library/react';
import { keyValueStorageKey } from '../settings/localStore';
import { BOOTSTRAP_KEY, readSession } from './storage';
import { fakeAccountService, isolateAccountTests, ok, storeSession, tokens } from './testing/fakeAccountService';
import { loadRemoteState, useAccountState } from './useAccountState';

isolateAccountTests();

const offline = () => new TypeError('Failed to fetch');

describe('the full refresh', () => {
  it('without network serves the cached bootstrap as stale and stays signed in', async () => {
    storeSession();
    localStorage.setItem(
      keyValueStorageKey(BOOTSTRAP_KEY),
      JSON.stringify({ fetchedAt: 1, stale: false, data: { models: {} } }),
    );
    fakeAccountService({ '/auth/me': [offline()], '/client/bootstrap': [offline()] });
    await expect(loadRemoteState()).resolves.toMatchObject({
      status: 'authenticated',
      offline: false,
      bootstrap: { stale: true },
    });
  });

  it('without network and without a cached bootstrap is offline with the stored session', async () => {
    const session = storeSession();
    fakeAccountService({ '/auth/me': [offline()], '/client/bootstrap': [offline()] });
    await expect(loadRemoteState()).resolves.toEqual({
      status: 'authenticated',
      offline: true,
      session,
      bootstrap: null,
    });
  });

  it('without a stored session is signed out without a request', async () => {
    const { sent } = fakeAccountService({});
    await expect(loadRemoteState()).resolves.toMatchObject({
      status: 'unauthenticated',
      session: null,
      bootstrap: null,
    });
    expect(sent).toEqual([]);
  });
});

describe('the profile update', () => {
  it('keeps the tokens of a refresh made on the way when the access token is refused', async () => {
    storeSession();
    const refused = { status: 401, body: { code: 100401, message: 'expired', data: null } };
    fakeAccountService({
      '/auth/me': [ok({ account: 'alice', nickname: 'Alice' })],
      '/client/bootstrap': [ok({ models: {} })],
      '/auth/profile': [refused, ok({ account: 'alice', nickname: 'New' })],
      '/auth/refresh': [ok(tokens('fresh'))],
    });
    const { result } = renderHook(() => useAccountState());
    await waitFor(() => expect(result.current.status).toBe('authenticated'));
    await act(() => result.current.updateProfile('New'));
    expect(readSession()).toMatchObject({
      accessToken: 'fresh',
      refreshToken: 'refresh-fresh',
      user: { nickname: 'New' },
    });
    expect(result.current.user?.nickname).toBe('New');
  });
});
