// Reads a workbook in a fresh module worker served from the page's own assets; a worker that takes
// longer than 30 seconds is ended and the read fails. The worker ends with the read, however it ends.
import type { Sheet } from './workbook';
import { PREVIEW_TEXTS } from './texts';

export const WORKBOOK_TIMEOUT_MS = 30_000;

export function readWorkbookInWorker(bytes: Uint8Array, timeoutMs = WORKBOOK_TIMEOUT_MS): Promise<Sheet[]> {
  const worker = new Worker(new URL('./sheetWorker.ts', import.meta.url), { type: 'module' });
  let timer: ReturnType<typeof setTimeout> | undefined;
  const read = new Promise<Sheet[]>((resolve, reject) => {
    timer = setTimeout(() => reject(new Error(PREVIEW_TEXTS.workbookTimedOut)), timeoutMs);
    worker.onmessage = (event: MessageEvent<{ sheets?: Sheet[]; error?: string }>) => {
      if (event.data.sheets) resolve(event.data.sheets);
      else reject(new Error(event.data.error ?? PREVIEW_TEXTS.noData));
    };
    worker.onerror = (event) => reject(new Error(event.message || PREVIEW_TEXTS.noData));
    worker.postMessage(bytes, [bytes.buffer]);
  });
  return read.finally(() => {
    clearTimeout(timer);
    worker.terminate();
  });
}
