import { ensureActiveSession } from './session';
import { readSession } from './storage';
import { fakeAccountService, ok, isolateAccountTests, storeSession, tokens } from './testing/fakeAccountService';

const NOW = 1_800_000_000_000;
const clock = () => NOW;

isolateAccountTests();

describe('ensureActiveSession', () => {
  it('gives null without a stored session and sends nothing', async () => {
    const { sent } = fakeAccountService({});
    await expect(ensureActiveSession(clock)).resolves.toBeNull();
    expect(sent).toEqual([]);
  });

  it('clears a session whose refresh token expires now, without a request', async () => {
    storeSession({ refreshExpiresAt: NOW }, NOW);
    const { sent } = fakeAccountService({});
    await expect(ensureActiveSession(clock)).resolves.toBeNull();
    expect(readSession()).toBeNull();
    expect(sent).toEqual([]);
  });

  it('refreshes when less than 60 s are left', async () => {
    storeSession({ expiresAt: NOW + 59_000 }, NOW);
    const { sent } = fakeAccountService({ '/auth/refresh': [ok(tokens('fresh'))] });
    const session = await ensureActiveSession(clock);
    expect(sent.map((r) => r.path)).toEqual(['/auth/refresh']);
    expect(session?.accessToken).toBe('fresh');
    expect(readSession()?.accessToken).toBe('fresh');
  });

  it('asks who the user is when 60 s or more are left, and stores the returned user', async () => {
    storeSession({ expiresAt: NOW + 60_000 }, NOW);
    const { sent } = fakeAccountService({ '/auth/me': [ok({ account: 'alice', nickname: 'New' })] });
    const session = await ensureActiveSession(clock);
    expect(sent.map((r) => r.path)).toEqual(['/auth/me']);
    expect(session?.user.nickname).toBe('New');
    expect(readSession()?.user.nickname).toBe('New');
  });

  it('keeps the stored session when the service cannot be reached', async () => {
    const stored = storeSession({ expiresAt: NOW + 600_000 }, NOW);
    fakeAccountService({ '/auth/me': [new TypeError('Failed to fetch')] });
    await expect(ensureActiveSession(clock)).resolves.toEqual(stored);
  });

  it('keeps the tokens of a refresh made on the way when the access token is refused', async () => {
    storeSession({ expiresAt: NOW + 600_000 }, NOW);
    const refused = { status: 401, body: { code: 100401, message: 'expired', data: null } };
    fakeAccountService({
      '/auth/me': [refused, ok({ account: 'alice', nickname: 'New' })],
      '/auth/refresh': [ok(tokens('fresh'))],
    });
    const session = await ensureActiveSession(clock);
    expect(session).toMatchObject({ accessToken: 'fresh', refreshToken: 'refresh-fresh', user: { nickname: 'New' } });
    expect(readSession()).toEqual(session);
  });

  it('signs out when the access token and then the refresh token are refused', async () => {
    storeSession({ expiresAt: NOW + 600_000 }, NOW);
    const refused = { status: 401, body: { code: 100401, message: 'expired', data: null } };
    fakeAccountService({ '/auth/me': [refused], '/auth/refresh': [refused] });
    await expect(ensureActiveSession(clock)).resolves.toBeNull();
    expect(readSession()).toBeNull();
  });

  it.each([
    ['a network error keeps it', new TypeError('Failed to fetch'), 'old-refresh'],
    ['a rejected refresh drops it', { status: 401, body: { code: 100402, message: 'bad', data: null } }, null],
  ])('refresh near expiry: %s', async (_name, answer, left) => {
    storeSession({ expiresAt: NOW + 10_000 }, NOW);
    fakeAccountService({ '/auth/refresh': [answer] });
    const session = await ensureActiveSession(clock);
    expect(session?.refreshToken ?? null).toBe(left);
    expect(readSession()?.refreshToken ?? null).toBe(left);
  });
});
