// Starts the stand-in local API server for browser tests on the page's fixed port 2620, with test
// controls on, no pause between agent events and a throw-away home folder; stops it again. When the
// port is taken (another suite's server), it waits and retries instead of touching that process.
import { spawn, type ChildProcess } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

export const STANDIN_URL = 'http://localhost:2620';
const BINARY = resolve(__dirname, '../../../build/app/vorendale-api');
const START_TIMEOUT_MS = 10_000;
const PORT_RETRIES = 30;

export interface Standin {
  home: string;
  stop(): Promise<void>;
}

function startOnce(home: string): Promise<ChildProcess> {
  return new Promise((resolvePromise, reject) => {
    const child = spawn(BINARY, [], {
      env: { ...process.env, HOME: home, PORT: '2620', VORENDALE_API_TEST: '1', VORENDALE_API_STEP_MS: '0' },
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    let output = '';
    const timer = setTimeout(() => {
      child.kill();
      reject(new Error(`stand-in did not start: ${output}`));
    }, START_TIMEOUT_MS);
    const onData = (chunk: Buffer) => {
      output += chunk.toString();
      if (output.includes('listening on')) {
        clearTimeout(timer);
        resolvePromise(child);
      }
    };
    child.stdout?.on('data', onData);
    child.stderr?.on('data', (chunk: Buffer) => (output += chunk.toString()));
    child.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`stand-in exited (${code}): ${output}`));
    });
  });
}

export async function startStandin(): Promise<Standin> {
  const home = mkdtempSync(join(tmpdir(), 'vorendale-standin-'));
  let lastError: unknown;
  for (let attempt = 0; attempt < PORT_RETRIES; attempt++) {
    try {
      const child = await startOnce(home);
      return {
        home,
        stop: () =>
          new Promise<void>((done) => {
            // A held-open stream may keep it from ending at once; it is then killed.
            const force = setTimeout(() => child.kill('SIGKILL'), 3000);
            child.once('exit', () => {
              clearTimeout(force);
              rmSync(home, { recursive: true, force: true });
              done();
            });
            if (child.exitCode !== null || !child.kill('SIGTERM')) child.emit('exit');
          }),
      };
    } catch (error) {
      lastError = error;
      await new Promise((r) => setTimeout(r, 1000));
    }
  }
  rmSync(home, { recursive: true, force: true });
  throw lastError;
}

export interface RecordedRequest {
  method: string;
  path: string;
  body: Record<string, unknown>;
}

/** The requests the stand-in received, in order, without the browser's CORS preflights. */
export async function recordedRequests(): Promise<RecordedRequest[]> {
  const reply = await fetch(`${STANDIN_URL}/__test/requests`);
  return ((await reply.json()) as { requests: RecordedRequest[] }).requests.filter((r) => r.method !== 'OPTIONS');
}
