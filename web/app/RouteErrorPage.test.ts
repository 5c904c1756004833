import { errorText } from './RouteErrorPage';

describe('the error page’s text', () => {
  it.each([
    [{ status: 404, statusText: 'Not Found', internal: true, data: null }, '404 Not Found'],
    [new Error('boom'), 'boom'],
    ['a thrown string', 'Unknown error'],
  ])('%j reads %s', (error, want) => {
    expect(errorText(error)).toBe(want);
  });
});
