import { createKnowledgeStorage, type KnowledgeStorageDeps } from './KnowledgeStorage';

const CURRENT = '/home/ada/.vorendale/knowledge';
const LEGACY = '/home/ada/.local/share/com.pellucast.vorendale/knowledge';
const NOW = 1765700000123;

/** An in-memory file layer that records every call. */
function fakeFiles(initial: string[] = []) {
  const files = new Map<string, Uint8Array>(initial.map((p) => [p, new Uint8Array()]));
  const dirs = new Set<string>();
  const calls: string[] = [];
  const access: KnowledgeStorageDeps['files'] = {
    exists: async (path) => (calls.push(`exists ${path}`), files.has(path) || dirs.has(path)),
    mkdir: async (path) => (calls.push(`mkdir ${path}`), dirs.add(path)),
    writeFile: async (path, bytes) => (calls.push(`write ${path}`), files.set(path, bytes)),
    remove: async (path) => (calls.push(`remove ${path}`), files.delete(path)),
  };
  return { files, dirs, calls, access };
}

function storage(files: ReturnType<typeof fakeFiles>, desktop = true) {
  return createKnowledgeStorage({
    files: files.access,
    desktop,
    knowledgeDir: async () => CURRENT,
    legacyDir: async () => LEGACY,
    now: () => NOW,
  });
}

describe('KnowledgeStorage in the desktop shell', () => {
  it('creates the folder and writes the bytes (Base64 decoded) under the stored name', async () => {
    const fake = fakeFiles();
    const stored = await storage(fake).saveFile('Papers/2024/x.pdf', btoa('%PDF-1.4'));
    expect(stored).toBe(`${NOW}_Papers_2024_x.pdf`);
    expect(fake.dirs.has(CURRENT)).toBe(true);
    expect(new TextDecoder().decode(fake.files.get(`${CURRENT}/${stored}`))).toBe('%PDF-1.4');
  });

  it.each([
    ['the knowledge folder first', [`${CURRENT}/1_a.pdf`, `${LEGACY}/1_a.pdf`], `${CURRENT}/1_a.pdf`],
    ['the legacy folder next', [`${LEGACY}/1_a.pdf`], `${LEGACY}/1_a.pdf`],
    ['the knowledge folder when neither has it', [], `${CURRENT}/1_a.pdf`],
  ])('resolves to %s', async (_label, present, want) => {
    expect(await storage(fakeFiles(present)).resolveFile('1_a.pdf')).toBe(want);
  });

  it('deletes the file from both folders', async () => {
    const fake = fakeFiles([`${CURRENT}/1_a.pdf`, `${LEGACY}/1_a.pdf`, `${LEGACY}/2_b.pdf`]);
    await storage(fake).deleteFile('1_a.pdf');
    await storage(fake).deleteFile('2_b.pdf');
    expect([...fake.files.keys()]).toEqual([]);
  });

  it.each(['https://example.com/../../.vorendale/knowledge', '../1_a.pdf', '..', '.', '', 'a/b', 'x\0y'])(
    'never touches a file for %j',
    async (name) => {
      const fake = fakeFiles([`${CURRENT}/1_a.pdf`]);
      const s = storage(fake);
      await s.deleteFile(name);
      expect(await s.resolveFile(name)).toBeNull();
      expect(fake.calls).toEqual([]);
    },
  );

  it('never fails a delete', async () => {
    const fake = fakeFiles([`${CURRENT}/1_a.pdf`]);
    fake.access.remove = async () => {
      throw new Error('Permission denied');
    };
    await expect(storage(fake).deleteFile('1_a.pdf')).resolves.toBeUndefined();
  });

  it('answers the knowledge folder when the lookup fails', async () => {
    const fake = fakeFiles();
    fake.access.exists = async () => {
      throw new Error('bridge gone');
    };
    expect(await storage(fake).resolveFile('1_a.pdf')).toBe(`${CURRENT}/1_a.pdf`);
  });
});

describe('KnowledgeStorage in a plain browser', () => {
  it('touches no file and answers the stored name', async () => {
    const fake = fakeFiles();
    const s = storage(fake, false);
    await s.initialize();
    expect(await s.saveFile('Report: Q3?.pdf', new Uint8Array([1]))).toBe(`${NOW}_Report_ Q3_.pdf`);
    expect(await s.resolveFile('1_a.pdf')).toBe('1_a.pdf');
    await s.deleteFile('1_a.pdf');
    expect(fake.calls).toEqual([]);
  });
});
