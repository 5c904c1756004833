import type { NewKnowledgeDoc } from '../../data/types';
import { CONTENT_PLACEHOLDERS } from '../../components/knowledge/fileKinds';
import { addKnowledgeFiles, type BatchDeps } from './addKnowledgeFiles';

function batch(desktop: boolean, failOn = '') {
  const created: NewKnowledgeDoc[] = [];
  const progress: string[] = [];
  const saved: string[] = [];
  const deps: BatchDeps = {
    desktop,
    storage: {
      saveFile: async (name) => {
        if (name === failOn) throw new Error('disk full');
        saved.push(name);
        return `1765700000123_${name.replace(/\//g, '_')}`;
      },
    },
    create: async (doc) => created.push(doc),
    onFile: (current, total, filename) => progress.push(`${current}/${total} ${filename}`),
  };
  return { deps, created, progress, saved };
}

const pdf = new File([new Uint8Array(1536)], 'Report: Q3?.pdf', { type: 'application/pdf' });
const notes = new File(['hello'], 'notes.md', { type: '' });

describe('addKnowledgeFiles', () => {
  it('stores each file in order and records what it is (browser mode keeps the bytes in the row)', async () => {
    const { deps, created, progress } = batch(false);
    const count = await addKnowledgeFiles(
      [
        { file: pdf, relativePath: '' },
        { file: notes, relativePath: 'Papers/2024/notes.md' },
      ],
      deps,
    );
    expect(count).toBe(2);
    expect(progress).toEqual(['1/2 Report: Q3?.pdf', '2/2 notes.md']);
    expect(created[0]).toMatchObject({
      filename: 'Report: Q3?.pdf',
      file_type: 'application/pdf',
      file_path: '1765700000123_Report: Q3?.pdf',
      file_size: 1536,
      content: CONTENT_PLACEHOLDERS.pdf,
      content_type: 'pdf',
    });
    expect(atob(created[0].file_data ?? '')).toHaveLength(1536);
    expect(created[1]).toMatchObject({
      filename: 'notes.md',
      file_type: 'application/octet-stream',
      file_path: '1765700000123_Papers_2024_notes.md',
      content: 'hello',
      content_type: 'text',
      file_data: btoa('hello'),
    });
  });

  it('skips a file that fails and counts only the items created; the shell keeps no bytes in rows', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const { deps, created, progress } = batch(true, 'Report: Q3?.pdf');
    expect(
      await addKnowledgeFiles(
        [
          { file: pdf, relativePath: '' },
          { file: notes, relativePath: '' },
        ],
        deps,
      ),
    ).toBe(1);
    expect(progress).toHaveLength(2);
    expect(created).toHaveLength(1);
    expect(created[0]).not.toHaveProperty('file_data');
    expect(console.error).toHaveBeenCalledWith('Failed to upload Report: Q3?.pdf:', expect.any(Error));
  });
});
