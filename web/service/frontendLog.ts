// Window hooks that ship uncaught errors and unhandled rejections, and flush queued records on unload.
import { flushLogQueue, logToServer } from './logToServer';

let installed = false;

export function installFrontendLogHooks(): void {
  if (installed || typeof window === 'undefined') return;
  installed = true;
  window.addEventListener('error', (event: ErrorEvent) => {
    void logToServer('error', {
      module: 'FrontendApp',
      event: 'window.error',
      message: event.message || 'Unhandled window error',
      data: { filename: event.filename, lineno: event.lineno, colno: event.colno },
      error: event.error,
    });
  });
  window.addEventListener('unhandledrejection', (event: PromiseRejectionEvent) => {
    void logToServer('error', {
      module: 'FrontendApp',
      event: 'window.unhandledrejection',
      message: 'Unhandled promise rejection',
      error: event.reason,
    });
  });
  window.addEventListener('pagehide', () => void flushLogQueue());
}

export const frontendLogHooksInstalled = () => installed;
