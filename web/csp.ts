// The content security policy the program sends with its pages (the directives of config/app.json, in
// their order); the preview server used by the browser tests sends the same text so that a violation
// shows up there too.
export const contentSecurityPolicy = [
  "default-src 'self';",
  "connect-src 'self' http://localhost:* ws://localhost:* wss://localhost:* https://account.pellucast.com https://*.vorendale.app;",
  "script-src 'self' 'unsafe-inline' 'unsafe-eval';",
  "style-src 'self' 'unsafe-inline';",
  "img-src 'self' data: blob: https:;",
  "font-src 'self' data:;",
  "frame-src 'self' blob: data: http://localhost:*;",
  "media-src 'self' blob: data:;",
].join(' ');
