import { describe, expect, it } from 'vitest';
import type { AttachmentFiles } from '../../agent/attachments';
import { saveUpload, uploadName } from './tempUploads';

describe('temporary uploads', () => {
  it.each([
    ['report.pdf', /^5-[0-9a-z]{6}\.pdf$/],
    ['README', /^5-[0-9a-z]{6}\.README$/],
    ['', /^5-[0-9a-z]{6}\.bin$/],
    ['x.a/../../b', /^5-[0-9a-z]{6}\._b$/],
  ])('names %j as one safe component', (name, pattern) => {
    expect(uploadName(name, 5)).toMatch(pattern);
  });

  it('writes into the user upload folder and falls back to null on failure', async () => {
    const written: string[] = [];
    const files: AttachmentFiles = {
      available: () => true,
      mkdir: async () => undefined,
      exists: async () => false,
      readBytes: async () => new Uint8Array(),
      writeBytes: async (p) => void written.push(p),
    };
    const file = new File(['hi'], 'a.txt');
    expect(await saveUpload(file, files)).toMatch(/\/\.vorendale\/tmp\/uploads\/\d+-[0-9a-z]{6}\.txt$/);
    expect(
      await saveUpload(file, { ...files, writeBytes: async () => Promise.reject(new Error('disk full')) }),
    ).toBeNull();
    expect(await saveUpload(file, { ...files, available: () => false })).toBeNull();
  });
});
