// The local API server's /debug calls: the interface's own log records, the debug-logging settings, and
// the log files' diagnostic bundle and clearing.
import { readEnvelope } from './envelope';
import { apiUrl, jsonPost } from './localApi';
import type { LogJson } from './logValue';

export type LogLevel = 'debug' | 'info' | 'warn' | 'error';

/** One record of the interface's log as the server takes it. */
export interface LogRecord {
  level: LogLevel;
  message: string;
  data?: LogJson;
}

export interface DebugSettings {
  debugEnabled: boolean;
  debugExpiresAt: string | null;
  debugMaxBytes: number;
}

/** Appends one record to the server's log; the request outlives the page. */
export async function postLogRecord(record: LogRecord): Promise<void> {
  await fetch(apiUrl('/debug/log'), { ...jsonPost(record), keepalive: true });
}

/** Hands the debug-logging settings to the server; the reply is not read. */
export async function postDebugSettings(settings: DebugSettings): Promise<void> {
  await fetch(apiUrl('/debug/settings'), jsonPost(settings));
}

export async function clearLogs(): Promise<void> {
  const response = await fetch(apiUrl('/debug/logs/clear'), jsonPost());
  await readEnvelope(response, 'Failed to clear logs');
}

/** "vorendale-diagnostics-2026-03-27-08-05-09.json" for the given moment (UTC). */
export function diagnosticsFileName(now: Date): string {
  return `vorendale-diagnostics-${now.toISOString().slice(0, 19).replace(/[:T]/g, '-')}.json`;
}

/** Fetches the diagnostic bundle and hands it to the web view's download. */
export async function exportDiagnostics(now: Date = new Date()): Promise<void> {
  const response = await fetch(apiUrl('/debug/logs/export'));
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
