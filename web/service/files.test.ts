import { readFolder } from './files';

const reply =
  (body: unknown, status = 200) =>
  () =>
    Promise.resolve(new Response(JSON.stringify(body), { status }));

describe('folder listings', () => {
  beforeEach(() => vi.spyOn(console, 'error').mockImplementation(() => {}));

  it.each([
    ['an error status', reply({ success: false, error: 'Not a folder: /x' }, 404)],
    ['a reply without a list', reply({ success: true })],
    ['a reply that is not JSON', () => Promise.resolve(new Response('<html>', { status: 200 }))],
    ['a failed request', () => Promise.reject(new TypeError('Failed to fetch'))],
  ])('%s gives an empty list', async (_, answer) => {
    vi.spyOn(globalThis, 'fetch').mockImplementation(answer);
    expect(await readFolder('/x')).toEqual([]);
  });

  it('asks three levels deep, logs a partial listing and keeps its entries', async () => {
    const fetchSpy = vi.spyOn(globalThis, 'fetch').mockImplementation(
      reply({
        success: true,
        error: 'Too many entries; the listing was cut short',
        files: [
          {
            name: 'skill',
            path: '/s/skill',
            isDirectory: true,
            children: [{ name: 'SKILL.md', path: '/s/skill/SKILL.md', isDirectory: false, size: 3 }, { bogus: 1 }],
          },
        ],
      }),
    );
    expect(await readFolder('/s')).toEqual([
      {
        name: 'skill',
        path: '/s/skill',
        isDirectory: true,
        children: [{ name: 'SKILL.md', path: '/s/skill/SKILL.md', isDirectory: false }],
      },
    ]);
    expect(JSON.parse(String(fetchSpy.mock.calls[0][1]?.body))).toEqual({ path: '/s', maxDepth: 3 });
    expect(console.error).toHaveBeenCalledWith(
      'Folder listing incomplete:',
      'Too many entries; the listing was cut short',
    );
  });
});
