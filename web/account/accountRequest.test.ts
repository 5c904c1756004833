import { accountRequest, texts } from './accountRequest';
import { fakeAccountService, ok, isolateAccountTests, storeSession, tokens } from './testing/fakeAccountService';
import { readSession } from './storage';
import { TarnwickApiError } from './TarnwickApiError';

isolateAccountTests();

describe('accountRequest', () => {
  it('sends the client headers and the stored token only to authorised calls', async () => {
    storeSession({ tokenType: 'Token', accessToken: 'abc' });
    const { sent } = fakeAccountService({ '/auth/me': [ok({ account: 'alice' })], '/auth/send-code': [ok(null)] });
    await expect(accountRequest('/auth/me')).resolves.toEqual({ account: 'alice' });
    await accountRequest('/auth/send-code', { method: 'POST', body: '{}', auth: false });
    expect(sent[0].headers).toMatchObject({
      Authorization: 'Token abc',
      'Content-Type': 'application/json',
      'X-Vorendale-Client': 'vorendale',
      'x-client-app': 'vorendale',
      'X-Vorendale-Version': '1.6.14',
    });
    expect(sent[1].headers.Authorization).toBeUndefined();
    expect(sent[1].method).toBe('POST');
  });

  it.each([
    ['a browser network failure', new TypeError('Failed to fetch'), texts.networkRetryLater],
    ['another browser wording', new TypeError(' Load failed '), texts.networkRetryLater],
    ['a thrown non-error', 'boom', texts.networkUnavailable],
    [
      'a time-out, unchanged',
      Object.assign(new Error('signal timed out'), { name: 'TimeoutError' }),
      'signal timed out',
    ],
  ])('maps %s', async (_name, thrown, message) => {
    fakeAccountService({ '/auth/me': [thrown as Error] });
    await expect(accountRequest('/auth/me')).rejects.toThrow(message);
  });

  it.each([
    ['a body that is not JSON', { raw: '<html>' }, texts.unreadable, -1],
    ['the body null', { raw: 'null' }, texts.empty, -1],
    ['a service error', { body: { code: 100100, message: '账号或密码错误', data: null } }, '账号或密码错误', 100100],
    ['a service error without message', { body: { code: 5, data: null } }, texts.failed, 5],
    ['an HTTP failure with code 0', { status: 500, body: { code: 0, data: null } }, texts.failed, 0],
  ])('fails on %s', async (_name, answer, message, code) => {
    fakeAccountService({ '/auth/login': [answer] });
    const error = await accountRequest('/auth/login', { method: 'POST', auth: false }).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(TarnwickApiError);
    expect(error).toMatchObject({ message, code, name: 'TarnwickApiError' });
  });

  it.each([
    ['HTTP 401', { status: 401, body: { code: 100401, message: 'expired', data: null } }],
    ['HTTP 200 with code 100401', { body: { code: 100401, message: 'expired', data: null } }],
  ])('refreshes once and repeats after %s', async (_name, rejection) => {
    storeSession();
    const { sent } = fakeAccountService({
      '/client/bootstrap': [rejection, ok({ models: {} })],
      '/auth/refresh': [ok(tokens('new-access'))],
    });
    await expect(accountRequest('/client/bootstrap')).resolves.toEqual({ models: {} });
    expect(sent.map((r) => r.path)).toEqual(['/client/bootstrap', '/auth/refresh', '/client/bootstrap']);
    expect(sent[1].body).toMatchObject({ refresh_token: 'old-refresh', client_app: 'vorendale' });
    expect(sent[2].headers.Authorization).toBe('Bearer new-access');
  });

  it('shares one refresh between concurrent rejections and fails a second rejection', async () => {
    storeSession();
    const expired = { status: 401, body: { code: 100401, message: '', data: null } };
    const { sent } = fakeAccountService({
      '/a': [expired, ok('a')],
      '/b': [expired, expired],
      '/auth/refresh': [ok(tokens('new-access'))],
    });
    const [a, b] = await Promise.allSettled([accountRequest('/a'), accountRequest('/b')]);
    expect(a).toEqual({ status: 'fulfilled', value: 'a' });
    expect(b).toMatchObject({ status: 'rejected', reason: { message: texts.sessionExpired, status: 401 } });
    expect(sent.filter((r) => r.path === '/auth/refresh')).toHaveLength(1);
  });

  it('drops the session when the service rejects the refresh, keeps it on a network error', async () => {
    storeSession();
    const expired = { status: 401, body: { code: 100401, message: 'gone', data: null } };
    fakeAccountService({
      '/a': [expired, expired],
      '/auth/refresh': [
        new TypeError('Failed to fetch'),
        { status: 401, body: { code: 100402, message: 'bad', data: null } },
      ],
    });
    await expect(accountRequest('/a')).rejects.toThrow('gone');
    expect(readSession()?.refreshToken).toBe('old-refresh');
    await expect(accountRequest('/a')).rejects.toThrow('gone');
    expect(readSession()).toBeNull();
  });
});
