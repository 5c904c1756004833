import { usesWebViewFetch } from './appFetch';

describe('appFetch routing', () => {
  it.each([
    ['http://localhost:2620/health', true, true],
    ['http://127.0.0.1:8080/x', true, true],
    ['vorendale://localhost/index.html', true, true],
    ['not a url', true, true],
    ['https://account.pellucast.com/auth/login', true, false],
    ['https://account.pellucast.com/auth/login', false, true],
    ['http://localhost.evil.example/', true, false],
  ])('%s inside the shell=%s goes through the web view: %s', (url, insideShell, want) => {
    expect(usesWebViewFetch(url, insideShell)).toBe(want);
  });
});
