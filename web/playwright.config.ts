import { defineConfig } from '@playwright/test';
import { spawnSync } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

// Port 2620 belongs to the whole machine: the run moves into a network namespace of its own where
// the machine allows it, so the stand-in below never meets a Vorendale the user has open (see
// tests/e2e/in_own_netns.sh; it sets VORENDALE_OWN_NETNS, which the re-run and its workers inherit).
if (process.env.VORENDALE_OWN_NETNS === undefined) {
  const helper = fileURLToPath(new URL('../tests/e2e/in_own_netns.sh', import.meta.url));
  const run = spawnSync('bash', [helper, process.execPath, ...process.argv.slice(1)], {
    stdio: 'inherit',
  });
  process.exit(run.status ?? 1);
}

// Browser tests drive the built page in Debian's Chromium. One worker: suites that use the API port
// 2620 must never overlap.
export default defineConfig({
  testDir: '../tests/e2e/browser',
  testMatch: '**/*.e2e.ts',
  workers: 1,
  timeout: 30_000,
  // A two-core machine busy with the stand-in and Chromium can take longer than 5 s to show a reloaded view.
  expect: { timeout: 10_000 },
  reporter: [['list']],
  outputDir: './test-results',
  use: {
    baseURL: 'http://localhost:1420',
    browserName: 'chromium',
    launchOptions: {
      executablePath: '/usr/bin/chromium',
      args: [
        '--no-sandbox',
        '--disable-gpu',
        '--disable-quic',
        '--no-first-run',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
      ],
    },
  },
  webServer: [
    {
      command: 'npx vite preview --port 1420 --strictPort',
      url: 'http://localhost:1420',
      reuseExistingServer: false,
      timeout: 30_000,
    },
    // The stand-in local API server on the page's fixed port, the one start for every suite. A server
    // already on 2620 fails the run instead of being reused or stopped.
    {
      command: '../build/app/vorendale-api',
      url: 'http://localhost:2620/health',
      reuseExistingServer: false,
      timeout: 30_000,
      env: {
        HOME: mkdtempSync(join(tmpdir(), 'vorendale-e2e-home-')),
        PORT: '2620',
        VORENDALE_API_TEST: '1',
        VORENDALE_API_STEP_MS: '0',
        VORENDALE_API_OPEN_LOG: '/dev/null',
      },
    },
  ],
});
