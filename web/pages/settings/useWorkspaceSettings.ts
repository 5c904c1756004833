// The workspace page's state: the resolved paths, the running diagnostics action and the status line.
import { useEffect, useState } from 'react';
import { useLanguage } from '../../i18n/useLanguage';
import { clearLogs, exportDiagnostics } from '../../service/debug';
import { openPath } from '../../service/files';
import { getAppLogPath, getDataDir } from '../../settings/paths';
import { workspaceFailures } from './workspaceTexts';

type Action = 'open' | 'export' | 'clear' | null;

const messageOf = (error: unknown) => (error instanceof Error ? error.message : '');

/** The log folder: the log file's path without its last component. */
export const logFolderOf = (logPath: string) => logPath.replace(/[\\/]app\.log$/, '');

export function useWorkspaceSettings() {
  const { t } = useLanguage();
  const [logPath, setLogPath] = useState('~/.vorendale/logs/app.log');
  const [defaultWorkDir, setDefaultWorkDir] = useState<string | null>(null);
  const [action, setAction] = useState<Action>(null);
  const [status, setStatus] = useState('');

  useEffect(() => {
    getAppLogPath().then(setLogPath, (e: unknown) => console.error('[Settings] Failed to resolve the log path:', e));
    getDataDir().then(setDefaultWorkDir, (e: unknown) =>
      console.error('[Settings] Failed to resolve the data folder:', e),
    );
  }, []);

  const open = async (path: string, fallback: string) => {
    try {
      await openPath(path);
    } catch (e) {
      setStatus(messageOf(e) || fallback);
    }
  };

  const runAction = async (
    name: Exclude<Action, null>,
    work: () => Promise<void>,
    success: string,
    failure: string,
  ) => {
    if (action !== null) return;
    setStatus('');
    setAction(name);
    try {
      await work();
      setStatus(success);
    } catch (e) {
      setStatus(messageOf(e) || failure);
    } finally {
      setAction(null);
    }
  };

  return {
    logPath,
    defaultWorkDir,
    action,
    status,
    openWorkDir: (path: string) => open(path, workspaceFailures.workspace),
    openLogFile: () => open(logPath, workspaceFailures.logFile),
    openLogFolder: () =>
      runAction(
        'open',
        () => openPath(logFolderOf(logPath)),
        t.settings.logDiagnosticsOpenSuccess,
        workspaceFailures.logDirectory,
      ),
    exportBundle: () =>
      runAction(
        'export',
        () => exportDiagnostics(),
        t.settings.logDiagnosticsExportSuccess,
        workspaceFailures.exportFailed,
      ),
    clear: () => runAction('clear', clearLogs, t.settings.logDiagnosticsClearSuccess, 'Failed to clear logs'),
  };
}
