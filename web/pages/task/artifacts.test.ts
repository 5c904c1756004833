import { describe, expect, it } from 'vitest';
import type { AgentMessage } from '../../agent/events';
import type { FileRecord } from '../../data/types';
import { buildArtifacts, comparablePath, isReviewable } from './artifacts';

const write = (file_path: string, content = 'x'): AgentMessage => ({
  type: 'tool_use',
  name: 'Write',
  input: { file_path, content },
});
const row = (path: string, type: string, id = 1): FileRecord => ({
  id,
  task_id: 't',
  name: path.split('/').at(-1) ?? path,
  type,
  path,
  preview: 'p',
  thumbnail: null,
  is_favorite: false,
  created_at: '',
});

describe('artifact list', () => {
  it.each([
    ['quoted', 'Saved "Report.PDF".', '/s/Report.PDF'],
    ['single-quoted', "Wrote 'deck.Pptx' for you", '/s/deck.Pptx'],
    ['in code', 'The chart is `plots/chart.PNG`', '/s/plots/chart.PNG'],
    ['an absolute path', 'saved to /out/plot.jpg\nand more', '/out/plot.jpg'],
    ['a path with Chinese', '见/报告/图表.xlsx', '/报告/图表.xlsx'],
  ])('finds a file mentioned %s, whatever the case of its extension', (_, content, path) => {
    const messages: AgentMessage[] = [
      { type: 'tool_result', output: 'no files here' },
      { type: 'text', content },
    ];
    expect(buildArtifacts(messages, [], '/s').map((a) => a.path)).toEqual([path]);
  });

  it('lists written, mentioned and recorded files once, relative paths in the session folder', () => {
    const messages = [
      write('result.md', '# R'),
      write('/s/sess/index.html'),
      { type: 'text', content: 'See "report.pdf" and /s/sess/result.md, also `chart.png`' },
      { type: 'tool_result', output: 'saved /home/u/数据/表.xlsx' },
    ];
    const files = [
      row('/s/sess/result.md', 'document'),
      row('search://q', 'text', 2),
      row('/s/sess/deck.pptx', 'presentation', 3),
    ];
    const list = buildArtifacts(messages, files, '/s/sess');
    expect(list.map((a) => a.path)).toEqual([
      '/s/sess/result.md',
      '/s/sess/report.pdf',
      '/s/sess/chart.png',
      '/home/u/数据/表.xlsx',
      '/s/sess/deck.pptx',
    ]);
    expect(list[0]).toMatchObject({ name: 'result.md', type: 'markdown', content: '# R' });
  });

  it('reads the same messages again in another session folder, and a message added later', () => {
    const messages: AgentMessage[] = [{ type: 'text', content: 'Wrote "report.pdf".' }];
    expect(buildArtifacts(messages, [], '/s/one').map((a) => a.path)).toEqual(['/s/one/report.pdf']);
    const grown: AgentMessage[] = [...messages, { type: 'tool_result', output: 'saved chart.png to `chart.png`' }];
    expect(buildArtifacts(grown, [], '/s/two').map((a) => a.path)).toEqual(['/s/two/report.pdf', '/s/two/chart.png']);
  });

  it.each([
    [{ id: '1', name: 'a.pdf', type: 'pdf', path: '/s/attachments/a.pdf' }, false],
    [{ id: '2', name: 'b.png', type: 'image', path: '/s/node_modules/x/b.png' }, false],
    [{ id: '3', name: 'input_schema.md', type: 'markdown', path: '/s/input_schema.md' }, false],
    [{ id: '4', name: 'debug-notes.md', type: 'markdown', path: '/s/debug-notes.md' }, false],
    [{ id: '5', name: 'data.json', type: 'json', path: '/s/data.json' }, false],
    [{ id: '6', name: 'notes.txt', type: 'text', path: '/s/notes.txt' }, false],
    [{ id: '7', name: 'q', type: 'websearch', path: '' }, false],
    [{ id: '8', name: 'report.docx', type: 'document', path: '/s/report.docx?x=1' }, true],
    [{ id: '9', name: 'slides', type: 'presentation', path: '/s/slides' }, true],
  ])('%j reviewable: %s', (artifact, expected) => expect(isReviewable(artifact)).toBe(expected));

  it('compares paths without quotes, doubled or back slashes and drive letter case', () => {
    expect(comparablePath(' "C:\\Work\\\\out/" ')).toBe('c:/Work/out');
  });
});
