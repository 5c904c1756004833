// The local API server's reply envelope: `success` and `error` beside each call's own fields. Callers read
// the body without testing the HTTP status and treat a `success` other than true as failure.

export interface ApiEnvelope {
  success?: boolean;
  error?: string;
}

/** The reply's `error` when it has one, else the caller's fixed text. */
export function envelopeError(reply: ApiEnvelope | null | undefined, fallback: string): Error {
  const text = reply && typeof reply.error === 'string' && reply.error !== '' ? reply.error : fallback;
  return new Error(text);
}

/** Reads an envelope reply; a `success` other than true fails with `error` or `fallback`. */
export async function readEnvelope<T extends ApiEnvelope>(response: Response, fallback: string): Promise<T> {
  let reply: T | null;
  try {
    reply = (await response.json()) as T;
  } catch {
    throw new Error(fallback);
  }
  if (!reply || reply.success !== true) throw envelopeError(reply, fallback);
  return reply;
}
