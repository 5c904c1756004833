import { openPath, openWithSystem, readFolder } from './files';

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

describe('opening with the system', () => {
  beforeEach(() => vi.spyOn(console, 'error').mockImplementation(() => {}));

  it.each([
    ['a reply with success true', reply({ success: true }), null],
    [
      'a refusal with its error',
      reply({ success: false, error: 'Path does not exist: /x' }),
      'Path does not exist: /x',
    ],
    ['a reply without success', reply({}), 'Failed to open path'],
    ['a reply that is not JSON', () => Promise.resolve(new Response('<html>')), 'Failed to open path'],
  ])(
    '%s: openPath fails with %s, openWithSystem logs it under its label and answers it',
    async (_, answer, failure) => {
      const fetchSpy = vi.spyOn(globalThis, 'fetch').mockImplementation(answer);
      const opened = openPath('~/x');
      if (failure === null) await expect(opened).resolves.toBeUndefined();
      else await expect(opened).rejects.toThrow(failure);
      expect(fetchSpy.mock.calls[0][0]).toBe('http://localhost:2620/files/open');
      expect(JSON.parse(String(fetchSpy.mock.calls[0][1]?.body))).toEqual({ path: '~/x', expandHome: true });

      await expect(openWithSystem('~/x', 'Failed to open folder:')).resolves.toBe(failure);
      if (failure === null) expect(console.error).not.toHaveBeenCalled();
      else expect(console.error).toHaveBeenCalledWith('Failed to open folder:', failure);
    },
  );

  it('logs a failed request and answers its message', async () => {
    vi.spyOn(globalThis, 'fetch').mockRejectedValue(new TypeError('Failed to fetch'));
    await expect(openWithSystem('/x')).resolves.toBe('Failed to fetch');
    expect(console.error).toHaveBeenCalledWith('Failed to open path:', 'Failed to fetch');
  });
});
