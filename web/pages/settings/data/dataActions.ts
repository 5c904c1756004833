// What the three cards of the data page do: export every record to a file, import the settings of
// such a file, and clear tasks, settings or both.
import {
  deleteMessagesByTask,
  deleteTask,
  listFiles,
  listMessagesByTask,
  listSessions,
  listTasks,
} from '../../../data/services';
import { save, open } from '../../../shell/dialog';
import { exists, readTextFile, remove, writeTextFile } from '../../../shell/fs';
import { isDesktopShell } from '../../../shell/ipc';
import { getSessionsDir } from '../../../settings/paths';
import { getSettingsAsync, resetSettings, saveSettings } from '../../../settings/store';
import type { MessageRecord } from '../../../data/types';
import { BACKUP_FILTER, buildBackup, importedSettings } from './backup';

export type ClearChoice = 'tasks' | 'settings' | 'all';

/** Writes the backup where the user chooses; false when the dialog was cancelled. */
export async function exportData(now: () => Date = () => new Date()): Promise<boolean> {
  const [sessions, tasks, files, settings] = await Promise.all([
    listSessions(),
    listTasks(),
    listFiles(),
    getSettingsAsync(),
  ]);
  const messages = new Map<string, MessageRecord[]>();
  for (const task of tasks) messages.set(task.id, await listMessagesByTask(task.id));
  const backup = buildBackup({ sessions, tasks, files, settings, messagesOf: (id) => messages.get(id) ?? [] }, now());
  const path = await save({ defaultPath: backup.fileName, filters: [BACKUP_FILTER] });
  if (!path) return false;
  await writeTextFile(path, backup.text);
  return true;
}

/** Saves the settings of a chosen backup; false when the dialog was cancelled. */
export async function importData(): Promise<boolean> {
  const path = await open({ filters: [BACKUP_FILTER], multiple: false });
  if (!path) return false;
  const next = importedSettings(await readTextFile(path), await getSettingsAsync());
  if (next) await saveSettings(next);
  return true;
}

/** Removes the session folders (a failure only warns), then every task with its messages. */
async function clearTasks(): Promise<void> {
  if (isDesktopShell()) {
    try {
      const folder = await getSessionsDir();
      if (await exists(folder)) {
        await remove(folder, { recursive: true });
        console.log('[DataSettings] Cleared workspace files:', folder);
      }
    } catch (error) {
      console.warn('[DataSettings] Failed to clear workspace files:', error);
    }
  }
  for (const task of await listTasks()) {
    await deleteMessagesByTask(task.id);
    await deleteTask(task.id);
  }
}

export async function clearData(choice: ClearChoice): Promise<void> {
  if (choice !== 'settings') await clearTasks();
  if (choice !== 'tasks') await resetSettings();
}
