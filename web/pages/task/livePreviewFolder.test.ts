import { previewWorkingDir } from './livePreviewFolder';

describe('previewWorkingDir', () => {
  it.each([
    ['the session folder first', '/home/u/sessions/a', ['/home/u/sessions/b/index.html'], '/home/u/sessions/a'],
    [
      'the sessions prefix of the first artifact that has one',
      null,
      [undefined, '/tmp/x.html', '/home/u/sessions/b/site/index.html', '/home/u/sessions/c/y.html'],
      '/home/u/sessions/b',
    ],
    ['none without either', null, ['/tmp/x.html', undefined], null],
  ])('takes %s', (_, sessionFolder, paths, expected) => {
    expect(previewWorkingDir(sessionFolder, paths)).toBe(expected);
  });
});
