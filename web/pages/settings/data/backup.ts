// The backup file of the data page: what an export holds, and what an import may take from a file.
import { BOOTSTRAP_KEY, SESSION_KEY } from '../../../account/storage';
import type { FileRecord, MessageRecord, SessionRecord, TaskRecord } from '../../../data/types';
import { defaultSettings } from '../../../settings/defaults';
import type { Settings } from '../../../settings/types';

export const INVALID_DATA_FORMAT = 'Invalid data format';
export const BACKUP_FILTER = { name: 'JSON', extensions: ['json'] };

/** The account's stored session and cached bootstrap: sign-in tokens and model keys stay on this machine. */
const ACCOUNT_KEYS: readonly string[] = [SESSION_KEY, BOOTSTRAP_KEY];
const LANGUAGES: readonly unknown[] = ['', 'zh-CN', 'en-US'];

export interface BackupSources {
  /** Newest first. */
  sessions: SessionRecord[];
  /** In task-list order: pinned first, then newest. */
  tasks: TaskRecord[];
  messagesOf: (taskId: string) => MessageRecord[];
  /** Newest first. */
  files: FileRecord[];
  settings: Settings;
}

export interface Backup {
  fileName: string;
  text: string;
}

export const backupFileName = (now: Date) => `vorendale-backup-${now.toISOString().slice(0, 10)}.json`;

/** The export: every record in its list order, each task's messages by id, the settings without the account's keys. */
export function buildBackup(sources: BackupSources, now: Date): Backup {
  const settings = Object.fromEntries(Object.entries(sources.settings).filter(([key]) => !ACCOUNT_KEYS.includes(key)));
  const messages = sources.tasks.flatMap((task) => [...sources.messagesOf(task.id)].sort((a, b) => a.id - b.id));
  const data = {
    version: 1,
    exportedAt: now.toISOString(),
    sessions: sources.sessions,
    tasks: sources.tasks,
    messages,
    files: sources.files,
    settings,
  };
  return { fileName: backupFileName(now), text: JSON.stringify(data, null, 2) };
}

type Kind = 'array' | 'object' | 'null' | 'string' | 'number' | 'boolean' | 'other';

function kindOf(value: unknown): Kind {
  if (value === null) return 'null';
  if (Array.isArray(value)) return 'array';
  const kind = typeof value;
  if (kind === 'number') return Number.isFinite(value) ? 'number' : 'other';
  return kind === 'object' || kind === 'string' || kind === 'boolean' ? kind : 'other';
}

/** A stored value fits a field when it has the default's kind; a field that may be unset takes text or null. */
function fits(defaultValue: unknown, value: unknown): boolean {
  const want = kindOf(defaultValue);
  const have = kindOf(value);
  return want === 'null' ? have === 'null' || have === 'string' : want === have;
}

const isObject = (value: unknown): value is Record<string, unknown> => kindOf(value) === 'object';

/**
 * The settings an import leaves: the backup's fields laid over the current ones, each only when it is
 * a field of the settings with the right kind of value. Unknown and account keys are dropped, and an
 * unknown language becomes "" (detection), so no file can lock the interface out. Null when the file
 * holds no settings. Throws "Invalid data format" for anything but an object with `version` and `tasks`.
 */
export function importedSettings(text: string, current: Settings): Settings | null {
  let data: unknown;
  try {
    data = JSON.parse(text);
  } catch {
    throw new Error(INVALID_DATA_FORMAT);
  }
  if (!isObject(data) || !('version' in data) || !('tasks' in data)) throw new Error(INVALID_DATA_FORMAT);
  if (!isObject(data.settings)) return null;
  const defaults = defaultSettings() as Record<string, unknown>;
  const next: Record<string, unknown> = { ...current };
  for (const [key, value] of Object.entries(data.settings)) {
    if (!Object.prototype.hasOwnProperty.call(defaults, key) || ACCOUNT_KEYS.includes(key)) continue;
    if (fits(defaults[key], value)) next[key] = value;
  }
  if (!LANGUAGES.includes(next.language)) next.language = '';
  return next as Settings;
}
