import { defineConfig } from '@playwright/test';

// Browser tests drive the built page in Debian's Chromium. One worker: suites that use the API port
// 2620 must never overlap.
export default defineConfig({
  testDir: '../tests/e2e/browser',
  testMatch: '**/*.e2e.ts',
  workers: 1,
  timeout: 30_000,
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
  webServer: {
    command: 'npx vite preview --port 1420 --strictPort',
    url: 'http://localhost:1420',
    reuseExistingServer: false,
    timeout: 30_000,
  },
});
