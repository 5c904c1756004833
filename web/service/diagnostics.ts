// Opening paths and the log diagnostics of the local API server.
import { API_BASE_URL } from './apiBase';
import { jsonPost, readEnvelope } from './envelope';

export async function openPath(path: string): Promise<void> {
  const response = await fetch(`${API_BASE_URL}/files/open`, jsonPost({ path, expandHome: true }));
  await readEnvelope(response, 'Failed to open path');
}

export async function clearLogs(): Promise<void> {
  const response = await fetch(`${API_BASE_URL}/debug/logs/clear`, { method: 'POST' });
  await readEnvelope(response, 'Failed to clear logs');
}

/** "vorendale-diagnostics-2026-03-27-08-05-09.json" for the given moment (UTC). */
export function diagnosticsFileName(now: Date): string {
  return `vorendale-diagnostics-${now.toISOString().slice(0, 19).replace(/[:T]/g, '-')}.json`;
}

/** Fetches the diagnostic bundle and hands it to the web view's download. */
export async function exportDiagnostics(now: Date = new Date()): Promise<void> {
  const response = await fetch(`${API_BASE_URL}/debug/logs/export`);
  if (!response.ok) throw new Error('Failed to export diagnostic bundle');
  const blob = await response.blob();
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = diagnosticsFileName(now);
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 0);
}
