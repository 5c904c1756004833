// The local API server: its one base address and the JSON POST that every request of the interface
// to it, and to the account service behind it, is sent as.

/** The local API server. Always "localhost": the page's policy refuses 127.0.0.1. */
export const API_BASE_URL = 'http://localhost:2620';

/** The address of a path of the local API server ("/files/open"). */
export const apiUrl = (path: string) => `${API_BASE_URL}${path}`;

export interface JsonPost {
  method: 'POST';
  headers?: Record<string, string>;
  body?: string;
}

/** The options of a POST with `body` as JSON, or of a bare POST when there is no body; spread to add more. */
export function jsonPost(body?: unknown): JsonPost {
  if (body === undefined) return { method: 'POST' };
  return { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body) };
}

/** True for the rejection of a request whose signal fired. */
export const isAbortError = (error: unknown) => error instanceof DOMException && error.name === 'AbortError';
