import { describe, expect, it, vi } from 'vitest';
import {
  fillLoadedAttachments,
  keepShownAttachments,
  loadAttachmentData,
  loadStoredAttachments,
  mimeTypeOf,
  withLoadingPlaceholders,
  type AttachmentSource,
} from './attachmentData';
import type { AgentMessage, Attachment } from './events';

// A file source over a map of paths to sizes, counting the reads going on at once.
function fakeSource(files: Record<string, number>, inShell = true) {
  const state = { inFlight: 0, most: 0, reads: [] as string[], dataUrlReads: 0, pauses: 0 };
  const source: AttachmentSource = {
    inShell: () => inShell,
    readBytes: async (path) => {
      state.reads.push(path);
      state.inFlight++;
      state.most = Math.max(state.most, state.inFlight);
      await new Promise((resolve) => setTimeout(resolve, 1));
      state.inFlight--;
      if (!(path in files)) throw new Error(`missing ${path}`);
      return new Uint8Array(files[path]).fill(65);
    },
    readAsDataUrl: async (blob) => {
      state.dataUrlReads++;
      return `data:${blob.type};base64,small`;
    },
    pause: async () => {
      state.pauses++;
    },
  };
  return { source, state };
}

const record = (id: string, path?: string, extra: Partial<Attachment> = {}): Attachment => ({
  id,
  type: 'image',
  name: `${id}.png`,
  data: '',
  path,
  mimeType: '',
  ...extra,
});
const user = (attachments: Attachment[]): AgentMessage => ({ type: 'user', content: 'look', attachments });

describe('reading attachments back', () => {
  it('shows records with a path as loading placeholders and leaves inline records as they are', () => {
    const inline = user([{ ...record('a'), data: 'data:image/png;base64,AA' }]);
    const shown = withLoadingPlaceholders([
      user([record('b', '/s/b.png', { data: 'x' })]),
      inline,
      { type: 'text', content: 'hi' },
    ]);
    expect(shown[0].attachments).toEqual([{ ...record('b', '/s/b.png'), data: '', isLoading: true }]);
    expect(shown.slice(1)).toEqual([inline, { type: 'text', content: 'hi' }]);
  });

  it('reads small files through the data-URL reader and large ones in 64 KiB pieces, with the right type', async () => {
    const { source, state } = fakeSource({
      '/s/small.png': 100 * 1024 - 1,
      '/s/large.bin': 100 * 1024,
      '/s/doc.PDF': 3,
    });
    const loaded = await loadAttachmentData(
      [
        record('s', '/s/small.png'),
        { ...record('l', '/s/large.bin'), mimeType: 'text/plain' },
        record('d', '/s/doc.PDF'),
      ],
      { source },
    );
    expect(loaded[0].data).toBe('data:image/png;base64,small');
    expect(loaded[1].data).toBe(`data:text/plain;base64,${btoa('A'.repeat(100 * 1024))}`);
    expect(loaded[2].data).toBe('data:application/pdf;base64,small');
    expect(state.dataUrlReads).toBe(2);
    expect(state.pauses).toBe(2);
    expect(loaded.every((a) => a.isLoading === undefined)).toBe(true);
  });

  it.each([
    ['svg', 'image/svg+xml'],
    ['jpeg', 'image/jpeg'],
    ['json', 'application/json'],
    ['txt', 'text/plain'],
    ['zip', 'application/octet-stream'],
  ])('a .%s file without a stored type is %s', (ext, mime) => {
    expect(mimeTypeOf({ mimeType: '', path: `/s/f.${ext}`, name: 'f' })).toBe(mime);
  });

  it('uses data paths, paths outside the shell and unreadable paths as the data itself', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const shell = fakeSource({});
    const loaded = await loadAttachmentData(
      [record('d', 'data:image/png;base64,QQ=='), record('m', '/s/missing.png')],
      { source: shell.source },
    );
    expect(loaded.map((a) => a.data)).toEqual(['data:image/png;base64,QQ==', '/s/missing.png']);
    expect(shell.state.reads).toEqual(['/s/missing.png']);
    expect(error).toHaveBeenCalledWith('[Attachments] Failed to load attachment:', expect.any(Error));

    const browser = fakeSource({ '/s/a.png': 3 }, false);
    expect((await loadAttachmentData([record('a', '/s/a.png')], { source: browser.source }))[0].data).toBe('/s/a.png');
    expect(browser.state.reads).toEqual([]);
    error.mockRestore();
  });

  it('reads at most 3 files of a message and 2 messages at once, after the conversation is shown', async () => {
    const files = Object.fromEntries(Array.from({ length: 8 }, (_, i) => [`/s/${i}.png`, 10]));
    const many = fakeSource(files);
    await loadAttachmentData(
      Object.keys(files).map((p, i) => record(`r${i}`, p)),
      { source: many.source },
    );
    expect(many.state.most).toBe(3);

    const single = fakeSource(files);
    const list = withLoadingPlaceholders(Object.keys(files).map((p, i) => user([record(`m${i}`, p)])));
    let shown = list;
    const load = loadStoredAttachments({
      messages: list,
      source: single.source,
      show: (loaded) => (shown = fillLoadedAttachments(shown, loaded)),
    });
    expect(single.state.reads).toEqual([]);
    await load;
    expect(single.state.most).toBe(2);
    expect(shown.every((m) => m.attachments?.[0].data === 'data:image/png;base64,small')).toBe(true);
  });

  it('gives read records to the first loading message with the same count and first id', () => {
    const loaded = [{ ...record('a', '/a.png'), data: 'data:x' }];
    const messages = [
      user([{ ...record('a', '/a.png'), data: 'data:old' }]),
      user([record('a', '/a.png'), record('b', '/b.png')].map((a) => ({ ...a, isLoading: true }))),
      user([{ ...record('a', '/a.png'), isLoading: true }]),
      user([{ ...record('a', '/a.png'), isLoading: true }]),
    ];
    const filled = fillLoadedAttachments(messages, loaded);
    expect(filled.map((m) => m.attachments?.[0].data)).toEqual(['data:old', '', 'data:x', '']);
    expect(fillLoadedAttachments(filled.slice(0, 2), loaded)).toEqual(filled.slice(0, 2));
  });

  it('keeps read records when a restored run reloads its conversation', () => {
    const read = user([{ ...record('a', '/a.png'), data: 'data:x' }]);
    const stored = [user([record('a', '/a.png')]), user([record('b', '/b.png')]), { type: 'text', content: 'new' }];
    expect(keepShownAttachments([read, user([record('c', '/c.png')])], stored)).toEqual([read, stored[1], stored[2]]);
  });

  it('stops reading and shows nothing once another task is on screen', async () => {
    const files = Object.fromEntries(Array.from({ length: 6 }, (_, i) => [`/s/${i}.png`, 10]));
    const { source, state } = fakeSource(files);
    let active = true;
    const show = vi.fn();
    const list = withLoadingPlaceholders(Object.keys(files).map((p, i) => user([record(`m${i}`, p)])));
    const load = loadStoredAttachments({ messages: list, source, show, keepGoing: () => active });
    await new Promise((resolve) => setTimeout(resolve, 0));
    active = false;
    await load;
    expect(show).not.toHaveBeenCalled();
    expect(state.reads.length).toBe(2);
  });
});
