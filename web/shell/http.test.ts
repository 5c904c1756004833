import { afterEach, describe, expect, it } from 'vitest';
import { bytesToBase64 } from './base64';
import { nativeFetch } from './http';

type Handler = (args: Record<string, unknown>) => unknown;

// A stand-in bridge that answers the five HTTP commands from a script of handlers.
function installBridge(handlers: Record<string, Handler>) {
  const calls: { cmd: string; args: Record<string, unknown> }[] = [];
  window.__VORENDALE_IPC__ = {
    async invoke(cmd: string, args: Record<string, unknown> = {}) {
      calls.push({ cmd, args });
      const handler = handlers[cmd];
      if (!handler) throw `Unknown command: ${cmd}`;
      return handler(args);
    },
  };
  return calls;
}

const text = (s: string) => bytesToBase64(new TextEncoder().encode(s));
const head = { status: 200, statusText: 'OK', url: 'https://account.example/final', headers: [['x-a', '1']], rid: 7 };

afterEach(() => {
  delete window.__VORENDALE_IPC__;
});

describe('nativeFetch', () => {
  it('sends the request and streams the body chunk by chunk', async () => {
    const chunks = [
      { data: text('hel'), done: false },
      { data: '', done: false },
      { data: text('lo'), done: false },
      { data: '', done: true },
    ];
    const calls = installBridge({
      'http:fetch': () => ({ rid: 7 }),
      'http:fetch_send': () => head,
      'http:fetch_read_body': () => chunks.shift(),
    });
    const response = await nativeFetch('https://account.example/api', {
      method: 'post',
      headers: { 'X-Token': 't' },
      body: 'payload',
    });
    expect(response.status).toBe(200);
    expect(response.url).toBe('https://account.example/final');
    expect(response.headers.get('x-a')).toBe('1');
    expect(await response.text()).toBe('hello');
    const fetchArgs = calls[0].args;
    expect(fetchArgs.method).toBe('POST');
    expect(fetchArgs.headers).toContainEqual(['x-token', 't']);
    expect(atob(fetchArgs.body as string)).toBe('payload');
  });

  it('turns a refusal into a failed request', async () => {
    installBridge({ 'http:fetch': () => Promise.reject('Request refused: address not allowed') });
    await expect(nativeFetch('https://elsewhere.example/')).rejects.toThrow(
      new TypeError('Request refused: address not allowed'),
    );
  });

  it('cancels a pending request when the signal fires', async () => {
    let rejectSend: (reason: unknown) => void = () => undefined;
    const calls = installBridge({
      'http:fetch': () => ({ rid: 7 }),
      'http:fetch_send': () => new Promise((_, reject) => (rejectSend = reject)),
      'http:fetch_cancel': () => {
        rejectSend('Request cancelled');
        return true;
      },
    });
    const controller = new AbortController();
    const pending = nativeFetch('https://account.example/slow', { signal: controller.signal });
    await new Promise((resolve) => setTimeout(resolve, 0));
    controller.abort();
    await expect(pending).rejects.toMatchObject({ name: 'AbortError' });
    expect(calls.map((c) => c.cmd)).toContain('http:fetch_cancel');
  });

  it('cancels the body read when the signal fires after the head', async () => {
    const calls = installBridge({
      'http:fetch': () => ({ rid: 7 }),
      'http:fetch_send': () => head,
      'http:fetch_read_body': () => ({ data: text('x'), done: false }),
      'http:fetch_cancel_body': () => true,
    });
    const controller = new AbortController();
    const response = await nativeFetch('https://account.example/big', { signal: controller.signal });
    const reader = response.body!.getReader();
    expect(Array.from((await reader.read()).value!)).toEqual([120]);
    controller.abort();
    await expect(reader.read()).rejects.toMatchObject({ name: 'AbortError' });
    expect(calls.filter((c) => c.cmd === 'http:fetch_cancel_body')).toHaveLength(1);
  });

  it('gives no body for a 204 and releases the request', async () => {
    const calls = installBridge({
      'http:fetch': () => ({ rid: 7 }),
      'http:fetch_send': () => ({ ...head, status: 204, statusText: 'No Content' }),
      'http:fetch_cancel_body': () => true,
    });
    const response = await nativeFetch('https://account.example/empty');
    expect(response.body).toBeNull();
    expect(calls.map((c) => c.cmd)).toEqual(['http:fetch', 'http:fetch_send', 'http:fetch_cancel_body']);
  });
});
