import { keyValueStorageKey } from '../settings/localStore';
import { BOOTSTRAP_KEY } from './storage';
import { fakeAccountService, isolateAccountTests, storeSession } from './testing/fakeAccountService';
import { loadRemoteState } from './useAccountState';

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
