// The content security policy as a table of rows, run in the page (the browser tests and the real
// window share it). Each row does one thing and checks the directives it violated and what became of it;
// a refused row waits for its violation. Gives the number of rows and a line for each row that failed.
// eslint-disable-next-line no-unused-vars
async function cspRows(apiPort) {
  const violations = [];
  document.addEventListener('securitypolicyviolation', (e) => violations.push(e.effectiveDirective || e.violatedDirective));
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const run = async (action) => {
    const before = violations.length;
    let outcome;
    try {
      outcome = await Promise.race([action(), sleep(5000).then(() => 'no answer')]);
    } catch (e) {
      outcome = 'failed';
    }
    for (let i = 0; i < 30 && violations.length === before; i++) await sleep(50);
    await sleep(100);
    return { outcome, violated: violations.slice(before) };
  };
  const fetchStatus = async (url) => (await fetch(url)).status;
  const socket = (url) =>
    new Promise((resolve) => {
      const ws = new WebSocket(url);
      ws.onopen = () => resolve('open');
      ws.onerror = () => resolve('failed');
    });
  const frame = (src) =>
    new Promise((resolve) => {
      const f = document.createElement('iframe');
      f.onload = () => resolve('loaded');
      f.src = src;
      document.body.appendChild(f);
    });
  // A quarter second of silence as WAV: a header and zero samples.
  const wav = () => {
    const samples = 2000;
    const view = new DataView(new ArrayBuffer(44 + samples));
    const text = (at, s) => [...s].forEach((c, i) => view.setUint8(at + i, c.charCodeAt(0)));
    text(0, 'RIFF'); view.setUint32(4, 36 + samples, true); text(8, 'WAVEfmt ');
    view.setUint32(16, 16, true); view.setUint16(20, 1, true); view.setUint16(22, 1, true);
    view.setUint32(24, 8000, true); view.setUint32(28, 8000, true); view.setUint16(32, 1, true);
    view.setUint16(34, 8, true); text(36, 'data'); view.setUint32(40, samples, true);
    for (let i = 0; i < samples; i++) view.setUint8(44 + i, 128);
    return URL.createObjectURL(new Blob([view.buffer], { type: 'audio/wav' }));
  };
  // Whether the element fetched it: metadata, or an error of the media itself.
  const media = (src) =>
    new Promise((resolve) => {
      const audio = document.createElement('audio');
      audio.preload = 'auto';
      audio.onloadedmetadata = () => resolve('loaded');
      audio.onerror = () => resolve('failed');
      audio.src = src;
      document.body.appendChild(audio);
    });
  const api = `localhost:${apiPort}`;
  const loopback = `127.0.0.1:${apiPort}`;
  const page = URL.createObjectURL(new Blob(['<p>blob page</p>'], { type: 'text/html' }));
  // [name, action, the directive that refuses it (null: allowed), the outcomes an allowed row may have]
  const rows = [
    ['connection to localhost', () => fetchStatus(`http://${api}/health`), null, [200]],
    ['connection to 127.0.0.1', () => fetchStatus(`http://${loopback}/health`), 'connect-src'],
    ['connection to an outside host', () => fetchStatus('https://evil.example/'), 'connect-src'],
    ['web socket to 127.0.0.1', () => socket(`ws://${loopback}/`), 'connect-src'],
    ['web socket to an outside host', () => socket('wss://evil.example/'), 'connect-src'],
    ['frame from localhost', () => frame(`http://${api}/health`), null, ['loaded']],
    ['frame from a blob', () => frame(page), null, ['loaded']],
    ['frame from 127.0.0.1', () => frame(`http://${loopback}/health`), 'frame-src'],
    ['frame from an outside host', () => frame('https://evil.example/'), 'frame-src'],
    // Whether the media engine can play it is not the policy's business: only that it was let through.
    ['blob media', () => media(wav()), null, ['loaded', 'failed']],
    ['media from an outside host', () => media('https://evil.example/a.wav'), 'media-src'],
  ];
  const failures = [];
  for (const [name, action, refusedBy, outcomes] of rows) {
    const got = await run(action);
    const holds = refusedBy
      ? got.violated.includes(refusedBy)
      : got.violated.length === 0 && outcomes.includes(got.outcome);
    if (!holds) failures.push(`${name}: ${JSON.stringify(got)}`);
  }
  return { rows: rows.length, failures };
}
