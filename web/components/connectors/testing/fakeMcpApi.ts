// Test support: the local API server's /mcp family behind a replaced fetch. Each route answers a JSON
// body, or a promise of one to hold the reply back; every call is recorded with its parsed body.
export interface RecordedCall {
  route: string;
  body: unknown;
}

type Answer = unknown | Promise<unknown>;

export function fakeMcpApi(routes: Record<string, (body: unknown) => Answer>) {
  const calls: RecordedCall[] = [];
  vi.spyOn(globalThis, 'fetch').mockImplementation(async (input, init) => {
    const url = new URL(typeof input === 'string' ? input : input instanceof URL ? input.href : input.url);
    const route = `${init?.method ?? 'GET'} ${url.pathname}`;
    const body = typeof init?.body === 'string' ? JSON.parse(init.body) : undefined;
    calls.push({ route, body });
    const handler = routes[route];
    if (!handler) return new Response(JSON.stringify({ success: false, error: `no route ${route}` }), { status: 404 });
    return new Response(JSON.stringify(await handler(body)));
  });
  return {
    calls,
    posts: (path: string) => calls.filter((c) => c.route === `POST ${path}`).map((c) => c.body),
  };
}

/** A promise with its resolve handle, to hold a reply back until the test lets it go. */
export function heldReply<T>() {
  let release!: (value: T) => void;
  const promise = new Promise<T>((resolve) => {
    release = resolve;
  });
  return { promise, release };
}
