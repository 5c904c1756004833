// Reads one streamed reply off the page's main thread (see `replyReader.ts`): the first message is the
// reply's status and headers, then its bytes in pieces gathered for up to a few milliseconds, then its
// end or the reading's failure. An "abort" message cancels the request.
import type { FromReplyWorker, ToReplyWorker } from './replyMessages';

/** How long, and up to how many bytes, arriving pieces are gathered into one message. */
const GATHER_MS = 8;
const GATHER_BYTES = 64 * 1024;

const post = (message: FromReplyWorker, transfer: Transferable[] = []) => postMessage(message, { transfer });
const abort = new AbortController();

async function read({ url, init }: { url: string; init: RequestInit }) {
  const response = await fetch(url, { ...init, signal: abort.signal });
  const headers: [string, string][] = [];
  response.headers.forEach((value, name) => headers.push([name, value]));
  post({ type: 'head', status: response.status, statusText: response.statusText, headers });
  if (!response.body) return;
  const reader = response.body.getReader();
  let gathered: Uint8Array[] = [];
  let size = 0;
  let timer: ReturnType<typeof setTimeout> | null = null;
  const send = () => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
    if (size === 0) return;
    const bytes = new Uint8Array(size);
    let at = 0;
    for (const piece of gathered) {
      bytes.set(piece, at);
      at += piece.length;
    }
    gathered = [];
    size = 0;
    post({ type: 'bytes', bytes }, [bytes.buffer]);
  };
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    gathered.push(value);
    size += value.length;
    if (size >= GATHER_BYTES) send();
    else timer ??= setTimeout(send, GATHER_MS);
  }
  send();
}

/** An error's name and text (a DOMException's too, which some engines do not make an Error). */
function nameAndText(error: unknown): { name: string; message: string } {
  if (typeof error === 'object' && error !== null && 'name' in error && 'message' in error)
    return { name: String(error.name), message: String(error.message) };
  return { name: 'Error', message: String(error) };
}

self.onmessage = (event: MessageEvent<ToReplyWorker>) => {
  const message = event.data;
  if (message.type === 'abort') {
    abort.abort();
    return;
  }
  read(message).then(
    () => post({ type: 'end' }),
    (error: unknown) => post({ type: 'failed', ...nameAndText(error) }),
  );
};
