// Runs a page body of the benchmarks in Debian's Chromium on the built interface (browser mode), inside
// the caller's network namespace: serves the build on http://localhost:1420 with `vite preview` as the
// browser tests do, starts the stand-in API server on port 2620 in test mode, opens a 1200×800 headless
// page and runs the body (an async function body) there. Prints "CHROMIUM_RESULT <json>" with what the
// body returned.
//
// The page runs as a user's would, with no DevTools client attached: the build is served from a copy
// whose index.html loads the body as a script, and the body posts its result to a small server here.
// Under Playwright, Chromium's network inspector keeps a copy of every reply for the client and decodes
// a text reply whole on the page's thread when it ends: the stream's 2 MB reply cost the page a frame of
// 50 to 67 ms that Chromium without a client does not spend.
//
// With BENCH_PROFILE=1 the body runs through Playwright instead, under the V8 sampling profiler, and the
// result gets `profile`: the source modules (and packages) with the most self time, read through the
// source maps of the build in BENCH_DIST (a build with source maps; web/dist has none).
//
// Usage: node run_body.mjs <body file>
import { spawn } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '../..');
const require = createRequire(join(root, 'web/package.json'));
const { chromium } = require('@playwright/test');
const { decode } = require('@jridgewell/sourcemap-codec');
const dist = process.env.BENCH_DIST || null;
// The browser tests' own launch flags.
const chromiumArgs = ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];

const children = [];
const start = (command, args, options) => {
  const child = spawn(command, args, { stdio: ['ignore', 'ignore', 'inherit'], ...options });
  children.push(child);
  return child;
};

async function waitFor(url, seconds = 60) {
  for (let i = 0; i < seconds * 10; i++) {
    try {
      await fetch(url);
      return;
    } catch {
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }
  throw new Error(`${url} never answered`);
}

// The original source file of a position in a built script, through its source map.
const sourceMaps = new Map();
function originalSource(url, line, column) {
  if (!dist || !url.startsWith('http://localhost:1420/')) return null;
  if (!sourceMaps.has(url)) {
    let map = null;
    try {
      const file = join(dist, new URL(url).pathname + '.map');
      const json = JSON.parse(readFileSync(file, 'utf8'));
      map = { sources: json.sources.map((source) => relative(root, resolve(dirname(file), source))), lines: decode(json.mappings) };
    } catch {
      // no map: the position stays unnamed
    }
    sourceMaps.set(url, map);
  }
  const map = sourceMaps.get(url);
  const segments = map?.lines[line];
  if (!segments) return null;
  let found = null;
  for (const segment of segments) {
    if (segment[0] > column) break;
    found = segment;
  }
  if (!found || found.length < 2) return null;
  return map.sources[found[1]];
}

// Where a source file belongs: its npm package, or the interface's own folder.
const owner = (source) => source.match(/node_modules\/((?:@[^/]+\/)?[^/]+)/)?.[1] ?? source.split('/').slice(0, -1).join('/');

// Self time (ms) of a V8 CPU profile by source file and by package, the largest first.
function topSelfTime(profile, count = 20) {
  const byNode = new Map(profile.nodes.map((node) => [node.id, node]));
  const bySource = new Map();
  const byOwner = new Map();
  const add = (map, key, ms) => map.set(key, (map.get(key) ?? 0) + ms);
  profile.samples.forEach((id, i) => {
    const frame = byNode.get(id).callFrame;
    const ms = (profile.timeDeltas[i] ?? 0) / 1000;
    const source = originalSource(frame.url, frame.lineNumber, frame.columnNumber);
    const key = source ?? (frame.url ? frame.url : frame.functionName || '(anonymous)');
    add(bySource, key, ms);
    add(byOwner, source ? owner(source) : key, ms);
  });
  const top = (map) => [...map.entries()].sort((a, b) => b[1] - a[1]).slice(0, count).map(([name, ms]) => ({ name, ms: Math.round(ms) }));
  const total = [...bySource.values()].reduce((a, b) => a + b, 0);
  return { totalMs: Math.round(total), byPackageOrFolder: top(byOwner), bySourceFile: top(bySource) };
}

const built = dist ?? join(root, 'web/dist');
const body = readFileSync(process.argv[2], 'utf8');
const scratch = [];
const scratchDir = (prefix) => {
  const dir = mkdtempSync(join(tmpdir(), prefix));
  scratch.push(dir);
  return dir;
};

// Serves `folder` on port 1420 and starts the stand-in; resolves once both answer.
async function startServers(folder) {
  start(join(root, 'web/node_modules/.bin/vite'), ['preview', '--port', '1420', '--strictPort', '--outDir', folder],
    { cwd: join(root, 'web') });
  start(join(root, 'build/app/vorendale-api'), [], {
    env: { ...process.env, HOME: mkdtempSync(join(process.env.HOME ?? tmpdir(), 'standin-')), PORT: '2620',
      VORENDALE_API_TEST: '1', VORENDALE_API_STEP_MS: '0', VORENDALE_API_OPEN_LOG: '/dev/null' },
  });
  await Promise.all([waitFor('http://localhost:1420/'), waitFor('http://localhost:2620/health')]);
}

// The body as the page's own module script: its outcome and the page's size are posted to `port`.
const pageScript = (port) => `const outcome = await (async () => {\n${body}\n})().then(
  (result) => ({ result }), (error) => ({ thrown: String(error?.stack ?? error) }));
outcome.page = \`\${innerWidth}x\${innerHeight}\`;
await fetch('http://localhost:${port}/', { method: 'POST', body: JSON.stringify(outcome) });
`;

// The body in a plain headless Chromium. The page's content policy lets it connect to localhost on
// any port, so the result goes to a server of ours there; what the body throws comes back as `thrown`.
async function runPlain() {
  let received;
  const posted = new Promise((resolve) => { received = resolve; });
  const server = createServer((request, response) => {
    let text = '';
    request.setEncoding('utf8');
    request.on('data', (chunk) => { text += chunk; });
    request.on('end', () => {
      response.writeHead(204, { 'Access-Control-Allow-Origin': 'http://localhost:1420' });
      response.end();
      received(text);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  try {
    const served = scratchDir('bench-page-');
    cpSync(built, served, { recursive: true });
    writeFileSync(join(served, 'bench-body.js'), pageScript(server.address().port));
    const index = join(served, 'index.html');
    writeFileSync(index, readFileSync(index, 'utf8').replace('</body>', '<script type="module" src="/bench-body.js"></script></body>'));
    await startServers(served);
    // Headless Chromium keeps 143 px of its window for the bars it does not draw: this window gives the
    // page the 1200×800 that the profiled run sets through Playwright, and the page reports what it had.
    start('/usr/bin/chromium', [...chromiumArgs, '--headless', `--user-data-dir=${scratchDir('bench-profile-')}`,
      '--window-size=1200,943', 'http://localhost:1420/']);
    const outcome = JSON.parse(await posted);
    if ('thrown' in outcome) throw new Error(`the page body threw: ${outcome.thrown}`);
    if (outcome.page !== '1200x800') throw new Error(`the page was ${outcome.page}, not 1200x800`);
    return outcome.result;
  } finally {
    server.close();
  }
}

// The body through Playwright, under the V8 sampling profiler.
async function runProfiled() {
  await startServers(built);
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: chromiumArgs });
  try {
    const page = await browser.newPage({ viewport: { width: 1200, height: 800 } });
    await page.goto('http://localhost:1420/');
    const profiler = await page.context().newCDPSession(page);
    await profiler.send('Profiler.enable');
    await profiler.send('Profiler.setSamplingInterval', { interval: 1000 });
    await profiler.send('Profiler.start');
    const result = await page.evaluate(`(async () => {\n${body}\n})()`);
    result.profile = topSelfTime((await profiler.send('Profiler.stop')).profile);
    return result;
  } finally {
    await browser.close();
  }
}

try {
  const result = process.env.BENCH_PROFILE === '1' ? await runProfiled() : await runPlain();
  console.log(`CHROMIUM_RESULT ${JSON.stringify(result)}`);
} finally {
  // Chromium writes into its profile folder as it quits: the folders go once the children have ended.
  const ended = children.map((child) => child.exitCode !== null || child.signalCode !== null ? null
    : new Promise((resolve) => child.once('exit', resolve)));
  for (const child of children) child.kill('SIGTERM');
  await Promise.race([Promise.all(ended), new Promise((resolve) => setTimeout(resolve, 10000))]);
  for (const dir of scratch) rmSync(dir, { recursive: true, force: true });
}
