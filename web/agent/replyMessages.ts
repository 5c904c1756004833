// The messages between the page and the worker reading a streamed reply.

export type ToReplyWorker = { type: 'read'; url: string; init: RequestInit } | { type: 'abort' };

export type FromReplyWorker =
  | { type: 'head'; status: number; statusText: string; headers: [string, string][] }
  | { type: 'bytes'; bytes: Uint8Array }
  | { type: 'end' }
  | { type: 'failed'; name: string; message: string };
