import { parseCsv } from './csv';
import { parseFrontMatter } from './frontMatter';
import { inlineLocalAssets } from './htmlInlining';
import { parseWebSearch } from './webSearch';

describe('front matter', () => {
  it.each([
    [
      'keys, quotes and the trimmed body',
      '---  \nname: "Lit review"\ndescription: \'Finds papers\'\nurl: http://a.example/x:y\n---\n\n# Body\n',
      [
        { key: 'name', value: 'Lit review' },
        { key: 'description', value: 'Finds papers' },
        { key: 'url', value: 'http://a.example/x:y' },
      ],
      '# Body',
    ],
    ['empty keys and values dropped', '---\n: x\nempty:\nok: 1\nno colon\n---', [{ key: 'ok', value: '1' }], ''],
    ['an empty block', '---\n---\nText', [], 'Text'],
  ])('%s', (_, text, fields, body) => {
    expect(parseFrontMatter(text)).toEqual({ fields, body, hasFrontMatter: true });
  });

  it.each([
    ['no block', '  # Just text\n'],
    ['a block not at the start', 'Intro\n---\nname: a\n---\n'],
    ['an unclosed block', '---\nname: a\n'],
  ])('%s gives no table and the trimmed text as the body', (_, text) => {
    expect(parseFrontMatter(text)).toEqual({ fields: [], body: text.trim(), hasFrontMatter: false });
  });
});

describe('CSV', () => {
  it('keeps a quoted comma inside its cell, loses the quotes and trims cells', () => {
    expect(parseCsv('name, city\n"Doe, Jane" , "Paris"\n\n')).toEqual([
      ['name', 'city'],
      ['Doe, Jane', 'Paris'],
    ]);
  });
});

describe('HTML inlining', () => {
  const artifacts = [
    { id: '1', name: 'style.css', type: 'css', content: 'body { color: red }' },
    { id: '2', name: 'site/app.js', type: 'code', content: 'console.log(1)' },
    { id: '3', name: 'empty.css', type: 'css', content: '' },
  ];

  it.each([
    [
      'a style sheet by name',
      '<link rel="stylesheet" href="style.css">',
      '<style>/* Inlined from style.css */\nbody { color: red }</style>',
    ],
    [
      'a script by a name ending in "/" and the reference',
      '<script src="app.js"></script>',
      '<script>/* Inlined from app.js */\nconsole.log(1)</script>',
    ],
    ['an http reference', '<link rel="stylesheet" href="https://cdn.example/style.css">', null],
    ['a protocol-relative reference', '<script src="//cdn.example/app.js"></script>', null],
    ['a reference without an artifact', '<link rel="stylesheet" href="other.css">', null],
    ['an artifact without content', '<link rel="stylesheet" href="empty.css">', null],
  ])('%s', (_, html, inlined) => {
    vi.spyOn(console, 'log').mockImplementation(() => {});
    expect(inlineLocalAssets(`<head>${html}</head>`, artifacts)).toBe(`<head>${inlined ?? html}</head>`);
  });
});

describe('web search output', () => {
  const results = [{ title: 'Perovskite review', url: 'https://example.org/a' }];

  it.each([
    ['an array', JSON.stringify(results), [{ query: '', results }]],
    ['an object with results', JSON.stringify({ query: 'cells', results }), [{ query: 'cells', results }]],
    [
      'an object with queries',
      JSON.stringify({ queries: [{ query: 'q1', results }, { query: 'q2' }] }),
      [
        { query: 'q1', results },
        { query: 'q2', results: [] },
      ],
    ],
    ['blank content', '   ', []],
    [
      'two markers and one links section after the second',
      'Web search results for query: "first"\nnothing\nWeb search results for: "second"\nLinks: [{"title":"B","url":"https://b.example"}]',
      [{ query: 'second', results: [{ title: 'B', url: 'https://b.example' }] }],
    ],
    [
      'brackets and escaped quotes inside strings',
      'Links: [{"title":"A [draft] \\"x]\\"","url":"https://a.example"}, {"url":"https://c.example"}] trailing ]',
      [
        {
          query: '',
          results: [
            { title: 'A [draft] "x]"', url: 'https://a.example' },
            { title: '', url: 'https://c.example' },
          ],
        },
      ],
    ],
    ['an unreadable links section', 'Web search results for query: "q"\nLinks: [not json]', []],
  ])('%s', (_, content, groups) => {
    expect(parseWebSearch(content)).toEqual(groups);
  });
});
