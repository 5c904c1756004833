// The content security policy the program sends with its pages; the preview server used by the
// browser tests sends the same text so that a violation shows up there too.
export const contentSecurityPolicy = [
  "default-src 'self'",
  "script-src 'self' 'unsafe-inline'",
  "style-src 'self' 'unsafe-inline'",
  "img-src 'self' data: blob: http://localhost:*",
  "font-src 'self' data:",
  "media-src 'self' blob: data:",
  "connect-src 'self' http://localhost:* ws://localhost:*",
  "frame-src 'self' blob: data: http://localhost:*",
].join('; ');
