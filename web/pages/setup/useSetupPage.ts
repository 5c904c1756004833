// The setup page's state: loading the dependency report with retries, the install commands, copy and run,
// and leaving the page.
import { useCallback, useEffect, useState } from 'react';
import { useLocation, useNavigate } from 'react-router-dom';
import { saveSettingValue } from '../../settings/store';
import { clearEnvironmentCheck } from '../../service/environmentCheck';
import {
  fetchInstallCommands,
  retryDependencyReport,
  type Dependency,
  type InstallCommands,
} from '../../service/health';

export const SETUP_ATTEMPTS = 5;
const COPIED_MARK_MS = 2000;

export async function copyText(text: string): Promise<void> {
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    const area = document.createElement('textarea');
    area.value = text;
    area.style.position = 'fixed';
    area.style.opacity = '0';
    document.body.appendChild(area);
    area.select();
    document.execCommand('copy');
    area.remove();
  }
}

export function useSetupPage(onSkip?: () => void) {
  const navigate = useNavigate();
  const location = useLocation();
  const [loading, setLoading] = useState(true);
  const [attempt, setAttempt] = useState(0);
  const [error, setError] = useState<string | null>(null);
  const [dependencies, setDependencies] = useState<Dependency[]>([]);
  const [allRequiredInstalled, setAllRequiredInstalled] = useState(false);
  const [commands, setCommands] = useState<Record<string, InstallCommands>>({});
  const [expanded, setExpanded] = useState<string | null>(null);
  const [copied, setCopied] = useState<string | null>(null);

  const load = useCallback(async () => {
    setLoading(true);
    setError(null);
    clearEnvironmentCheck();
    try {
      const report = await retryDependencyReport({
        attempts: SETUP_ATTEMPTS,
        pauseMs: 1000,
        prefix: '[Setup]',
        attemptLabel: 'Attempt',
        excerptLength: 100,
        onRetry: setAttempt,
      });
      const deps = report.dependencies ?? [];
      setDependencies(deps);
      setAllRequiredInstalled(report.allRequiredInstalled === true);
      setAttempt(0);
      await Promise.all(
        deps
          .filter((d) => !d.installed)
          .map(async (d) => {
            try {
              const found = await fetchInstallCommands(d.id);
              if (found) setCommands((all) => ({ ...all, [d.id]: found }));
            } catch (e) {
              console.error(`[Setup] Failed to load install commands for ${d.id}:`, e);
            }
          }),
      );
    } catch (e) {
      setError(e instanceof Error ? e.message : String(e));
    } finally {
      setLoading(false);
    }
  }, []);

  useEffect(() => {
    void load();
  }, [load]);

  const copy = async (key: string, command: string) => {
    await copyText(command);
    setCopied(key);
    setTimeout(() => setCopied((current) => (current === key ? null : current)), COPIED_MARK_MS);
  };

  // The page may not start programs: Run copies the command for the user to paste into a terminal.
  const run = (command: string) => copyText(command);

  const leave = async () => {
    await saveSettingValue('setupCompleted', 'true');
    clearEnvironmentCheck();
    if (onSkip) return onSkip();
    const from = (location.state as { from?: string } | null)?.from;
    navigate(from || '/', { replace: true });
  };

  const blocked = !allRequiredInstalled && dependencies.some((d) => d.required && !d.installed);
  return {
    loading,
    attempt,
    error,
    dependencies,
    allRequiredInstalled,
    commands,
    expanded,
    setExpanded,
    copied,
    copy,
    run,
    leave,
    reload: load,
    blocked,
  };
}
