import {
  collectPathReferences,
  describePath,
  folderToOpen,
  formatSize,
  removePathReferences,
  shortenPath,
} from './pathReferences';

describe('collecting path references', () => {
  it('finds a labelled path and drops the full-width stop', () => {
    const text = '完成了。\n文件已保存到：~/Documents/综述.pdf。\n请查看。';
    const refs = collectPathReferences(text);
    expect(refs).toEqual([{ path: '~/Documents/综述.pdf', name: '综述.pdf', kindHint: 'file' }]);
    expect(removePathReferences(text, refs)).toBe('完成了。\n请查看。');
  });

  it.each([
    ['a web address in inline code', 'See `https://example.com/a`', []],
    ['a protocol-relative address', 'path: //cdn.example/x', []],
    ['inline code holding a folder', 'Open `/home/ada/out/`', [['/home/ada/out/', 'out', 'directory']]],
    ['a bulleted line', '- ~/notes/draft', [['~/notes/draft', 'draft', 'unknown']]],
    [
      'a Windows path after a label',
      'Saved to: C:\\Users\\ada\\report.docx',
      [['C:\\Users\\ada\\report.docx', 'report.docx', 'file']],
    ],
    ['quotes inside inline code, spaces kept', 'Open `"/tmp/a b.txt"`', [['/tmp/a b.txt', 'a b.txt', 'file']]],
    ['trailing punctuation after a label', 'saved to: /tmp/out；', [['/tmp/out', 'out', 'unknown']]],
    ['a path inside prose', 'I looked in /etc for it', []],
  ])('%s', (_, text, want) => {
    expect(collectPathReferences(text).map((r) => [r.path, r.name, r.kindHint])).toEqual(want);
  });

  it('orders cards by rule first, then by place in the text, each path once', () => {
    const text = 'Folder: /b/c\n```\n/a/x.txt\n```\nAlso `/b/c` and `/d/e.md`';
    expect(collectPathReferences(text).map((r) => r.path)).toEqual(['/a/x.txt', '/b/c', '/d/e.md']);
  });

  it('removes an emptied untagged fence but keeps an emptied tagged one', () => {
    const untagged = 'Done\n```\n/a/x.txt\n```\nBye';
    expect(removePathReferences(untagged, collectPathReferences(untagged))).toBe('Done\n\nBye');
    const tagged = 'Done\n```bash\n/a/x.txt\n```';
    const refs = collectPathReferences(tagged);
    expect(refs.map((r) => r.path)).toEqual(['/a/x.txt']);
    expect(removePathReferences(tagged, refs)).toBe('Done\n```bash\n```');
  });

  it('removes lines that name the file in parentheses', () => {
    const refs = [describePath('/out/report.pdf')];
    expect(removePathReferences('Report (report.pdf)\nSummary（report.pdf）\nKeep', refs)).toBe('Keep');
  });
});

describe('shortenPath', () => {
  const seventyTwo = '/' + 'a'.repeat(70) + 'b';
  it.each([
    ['a path of exactly 72 characters', seventyTwo, seventyTwo],
    ['two components', 'C:' + '\\' + 'x'.repeat(80), 'C:\\xxxxxxxxxxxxxxxxxxxxxx...xxxxxxxxxxxxxxxxxxxxxxxxx'],
    [
      'a long absolute path',
      '/home/ada/projects/research/2024/graphene/experiments/batch-seven/results/final-report-version-three.pdf',
      '/home/ada/projects/research/2024/.../final-report-version-three.pdf',
    ],
    ['a last component that uses the budget', '/x/y/' + 'z'.repeat(80), '/.../' + 'z'.repeat(80)],
  ])('%s', (_, path, want) => {
    expect(shortenPath(path)).toBe(want);
    expect(want.length <= 72 || want.startsWith('/.../')).toBe(true);
  });
});

describe('card helpers', () => {
  it.each([
    ['/a/b/report.pdf', false, '/a/b'],
    ['/a/b/', true, '/a/b/'],
    ['/report.pdf', false, '/report.pdf'],
    ['report.pdf', false, 'report.pdf'],
    ['C:\\d\\x.txt', false, 'C:\\d'],
  ])('opens %s (folder: %s) at %s', (path, isDirectory, want) => {
    expect(folderToOpen(describePath(path), isDirectory)).toBe(want);
  });

  it.each([
    [0, '0 B'],
    [1023, '1023 B'],
    [1536, '1.5 KB'],
    [5 * 1024 * 1024, '5.0 MB'],
    [3 * 1024 ** 3, '3.0 GB'],
  ])('%i bytes read %s', (bytes, want) => {
    expect(formatSize(bytes)).toBe(want);
  });
});
