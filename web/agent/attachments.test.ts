import { describe, expect, it } from 'vitest';
import { saveAttachments, type AttachmentFiles } from './attachments';
import type { Attachment } from './events';

function memoryFiles(existing: string[] = []) {
  const written = new Map<string, Uint8Array>();
  const files: AttachmentFiles = {
    available: () => true,
    mkdir: async () => undefined,
    exists: async (p) => existing.includes(p) || written.has(p),
    readBytes: async () => new Uint8Array([1, 2]),
    writeBytes: async (p, b) => void written.set(p, b),
  };
  return { files, written };
}

const file = (name: string, data = 'data:text/plain;base64,aGk='): Attachment => ({
  id: name,
  type: 'file',
  name,
  data,
  mimeType: 'text/plain',
});

describe('saveAttachments', () => {
  it('writes each attachment under one safe name inside the attachments folder', async () => {
    const { files, written } = memoryFiles(['/s/attachments/a_b_c.txt']);
    const stored = await saveAttachments('/s', [file('a/b\\c.txt'), file('..'), file('.env')], files);
    expect(stored[0].path).toMatch(/^\/s\/attachments\/a_b_c-\d+-[0-9a-z]{6}\.txt$/);
    expect(stored[1].path).toMatch(/^\/s\/attachments\/\d+-[0-9a-z]{6}\.$/);
    expect(stored[2].path).toBe('/s/attachments/.env');
    for (const path of written.keys()) expect(path.split('/').slice(0, 3).join('/')).toBe('/s/attachments');
    expect([...written.values()][0]).toEqual(new Uint8Array([104, 105]));
  });

  it('keeps one already in the folder and falls back to the data on failure', async () => {
    const { files } = memoryFiles();
    const inPlace = { ...file('x.txt'), path: '/s/attachments/x.txt' };
    const broken = { ...file('y.txt'), data: '' };
    const stored = await saveAttachments('/s', [inPlace, broken], files);
    expect(stored.map((s) => s.path)).toEqual(['/s/attachments/x.txt', '']);
  });
});
