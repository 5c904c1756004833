import type { DirEntry } from '../../shell/fs';
import { folderFiles, mediaTypeByName } from './folderFiles';

const dir = (name: string): DirEntry => ({ name, isDirectory: true, isFile: false, isSymlink: false });
const file = (name: string): DirEntry => ({ name, isDirectory: false, isFile: true, isSymlink: false });
const link = (name: string): DirEntry => ({ name, isDirectory: false, isFile: false, isSymlink: true });

describe('folderFiles', () => {
  it('walks the folder depth first with paths from its name, skipping links and unreadable files', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const tree: Record<string, DirEntry[]> = {
      '/home/ada/Papers': [dir('2024'), file('a.md'), link('elsewhere'), file('locked.pdf')],
      '/home/ada/Papers/2024': [file('x.pdf'), file('data.bin')],
    };
    const read: string[] = [];
    const chosen = await folderFiles('/home/ada/Papers/', {
      readDir: async (path) => tree[path] ?? [],
      readFile: async (path) => {
        read.push(path);
        if (path.endsWith('locked.pdf')) throw new Error('Permission denied');
        return new TextEncoder().encode(path);
      },
    });
    expect(chosen.map((c) => [c.relativePath, c.file.name, c.file.type])).toEqual([
      ['Papers/2024/x.pdf', 'x.pdf', 'application/pdf'],
      ['Papers/2024/data.bin', 'data.bin', ''],
      ['Papers/a.md', 'a.md', 'text/markdown'],
    ]);
    expect(read).not.toContain('/home/ada/Papers/elsewhere');
    expect(await chosen[0].file.text()).toBe('/home/ada/Papers/2024/x.pdf');
  });

  it.each([
    ['Report.PDF', 'application/pdf'],
    ['slides.pptx', 'application/vnd.openxmlformats-officedocument.presentationml.presentation'],
    ['table.csv', 'text/csv'],
    ['photo.JPG', 'image/jpeg'],
    ['README', ''],
  ])('types %s as %j', (name, type) => {
    expect(mediaTypeByName(name)).toBe(type);
  });
});
