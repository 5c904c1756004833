import { parentFolder } from './path';

describe('parentFolder', () => {
  it.each([
    ['/home/u/a.md', '/home/u'],
    ['/a.md', '/'],
    ['a.md', ''],
  ])('the folder of %s is "%s"', (path, folder) => {
    expect(parentFolder(path)).toBe(folder);
  });
});
