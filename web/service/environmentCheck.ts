// The environment check: is the agent runtime usable? Asked once per page load unless cleared.
import { retryDependencyReport } from './health';

let cached: boolean | null = null;

export async function checkEnvironment(): Promise<boolean> {
  if (cached !== null) {
    console.log('[SetupGuard] Using cached result: ', cached);
    return cached;
  }
  try {
    const report = await retryDependencyReport({
      attempts: 10,
      pauseMs: 500,
      prefix: '[SetupGuard]',
      attemptLabel: 'Check attempt',
      excerptLength: 50,
    });
    cached = report.claudeCode === true;
    return cached;
  } catch {
    return false;
  }
}

/** The cached result, or null while it is unknown. */
export const cachedEnvironmentCheck = (): boolean | null => cached;

export function clearEnvironmentCheck(): void {
  cached = null;
}
