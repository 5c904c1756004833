// The dependency report of the local API server, asked through `appFetch`.
import { appFetch } from './appFetch';
import { apiUrl } from './localApi';

export interface Dependency {
  id: string;
  name: string;
  description: string;
  required: boolean;
  installed: boolean;
  version?: string;
}

export interface DependencyReport {
  success: boolean;
  claudeCode?: boolean;
  dependencies?: Dependency[];
  allRequiredInstalled?: boolean;
}

export interface InstallCommands {
  npm?: string;
  brew?: string;
}

export const HEALTH_TIMEOUT_MS = 5000;

/**
 * One request of the dependency report. A failed HTTP status, a body that is not JSON or does not begin
 * with "{" or "[" fails with a message; `prefix` names the caller in the log.
 */
export async function fetchDependencyReport(prefix: string, excerptLength: number): Promise<DependencyReport> {
  const response = await appFetch(apiUrl('/health/dependencies'), { signal: AbortSignal.timeout(HEALTH_TIMEOUT_MS) });
  if (!response.ok) throw new Error(`HTTP ${response.status} ${response.statusText}`);
  const text = await response.text();
  const start = text.trimStart()[0];
  if (start !== '{' && start !== '[') {
    console.error(`${prefix} Invalid JSON response:`, text.slice(0, 200));
    throw new Error(`Invalid JSON response. Got: ${text.slice(0, excerptLength)}...`);
  }
  return JSON.parse(text) as DependencyReport;
}

export async function fetchInstallCommands(id: string): Promise<InstallCommands | null> {
  const response = await appFetch(apiUrl(`/health/dependencies/${encodeURIComponent(id)}/install-commands`));
  const reply = (await response.json()) as { success?: boolean; commands?: InstallCommands };
  return reply.success === true ? (reply.commands ?? {}) : null;
}

export const pause = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

export interface AttemptOptions {
  attempts: number;
  pauseMs: number;
  prefix: string;
  /** "Attempt" or "Check attempt" in the log line of a failed attempt. */
  attemptLabel: string;
  excerptLength: number;
  onRetry?: (attempt: number) => void;
}

/** Asks for the report until one says `success` true; gives it, or throws the last error (null when none). */
export async function retryDependencyReport(options: AttemptOptions): Promise<DependencyReport> {
  let lastError: unknown = null;
  for (let attempt = 1; attempt <= options.attempts; attempt++) {
    try {
      const report = await fetchDependencyReport(options.prefix, options.excerptLength);
      if (report?.success === true) return report;
    } catch (error) {
      lastError = error;
      console.warn(
        `${options.prefix} ${options.attemptLabel} ${attempt}/${options.attempts} failed:`,
        error instanceof Error ? error.message : error,
      );
      if (attempt < options.attempts) {
        options.onRetry?.(attempt);
        await pause(options.pauseMs);
      }
    }
  }
  console.error(`${options.prefix} ❌ All retry attempts exhausted`);
  throw lastError instanceof Error ? lastError : new Error('The dependency check did not succeed');
}
