// The settings store: one settings object, kept in memory, in the `settings` table and mirrored in
// local storage. Saves are serialised so that the rows always end with the latest save.
import { isDesktopShell } from '../shell/ipc';
import { openDatabase, type SqlDatabase } from '../data/sqlDatabase';
import { postDebugSettings } from '../service/debug';
import { defaultSettings } from './defaults';
import { clearInterfaceStorage, keyValueStorageKey, mirrorSettings, readStoredSettings } from './localStore';
import { createLatestWinsQueue } from './latestWins';
import { mergeProviders } from './mergeProviders';
import { getDataDir, getMcpConfigPath } from './paths';
import type { Settings } from './types';

const UPSERT = "INSERT OR REPLACE INTO settings (key, value, updated_at) VALUES ($1, $2, datetime('now'))";

let cache: Settings | null = null;
let database: SqlDatabase | null = null;
let enqueueSave = createLatestWinsQueue();

async function settingsDatabase(): Promise<SqlDatabase | null> {
  if (!isDesktopShell()) return null;
  if (database === null) database = await openDatabase();
  return database;
}

function withMergedProviders(settings: Settings): Settings {
  settings.providers = mergeProviders(settings.providers);
  return settings;
}

function fromLocalStorage(): Settings | null {
  const stored = readStoredSettings();
  return stored ? withMergedProviders({ ...defaultSettings(), ...stored }) : null;
}

export function getSettings(): Settings {
  if (cache) return cache;
  try {
    const stored = fromLocalStorage();
    if (stored) return (cache = stored);
  } catch {
    // unreadable mirror: the defaults below
  }
  console.warn(
    '[Settings] getSettings returning defaultSettings - settingsCache is null and localStorage has no data.',
  );
  console.warn(
    'User custom API settings will NOT be applied. This may happen if:\n' +
      '1. start-up has not finished loading the settings yet\n' +
      '2. the settings storage failed\n' +
      '3. the settings were never saved',
  );
  return defaultSettings();
}

async function fromDatabase(): Promise<Settings | null> {
  let db: SqlDatabase | null;
  try {
    db = await settingsDatabase();
  } catch (error) {
    console.error('[Settings] Failed to connect to SQLite:', error);
    return null;
  }
  if (!db) return null;
  try {
    const rows = await db.select<{ key: string; value: string }>('SELECT key, value FROM settings');
    if (rows.length === 0) {
      console.log('[Settings] Database has no settings rows, falling back to localStorage');
      return null;
    }
    const settings = defaultSettings();
    for (const row of rows) {
      try {
        settings[row.key] = JSON.parse(row.value);
      } catch {
        // a row that is not JSON is skipped
      }
    }
    console.log('[Settings] Loaded from database:', settings);
    return withMergedProviders(settings);
  } catch (error) {
    console.error('[Settings] Failed to load from database:', error);
    return null;
  }
}

export async function getSettingsAsync(): Promise<Settings> {
  if (cache) {
    console.log('[Settings] getSettingsAsync returning cached settings:', cache);
    return cache;
  }
  const loaded = await fromDatabase();
  if (loaded) return (cache = loaded);
  try {
    const stored = fromLocalStorage();
    if (stored) {
      console.log('[Settings] Loaded from localStorage:', stored);
      return (cache = stored);
    }
    console.log('[Settings] localStorage has no vorendale_settings');
  } catch (error) {
    console.error('[Settings] Failed to load from localStorage:', error);
  }
  console.warn('[Settings] Using defaultSettings - no saved settings found in database or localStorage.');
  return (cache = defaultSettings());
}

async function writeRows(settings: Settings): Promise<void> {
  try {
    const db = await settingsDatabase();
    if (!db) return;
    for (const [key, value] of Object.entries(settings)) {
      await db.execute(UPSERT, [key, JSON.stringify(value ?? null)]);
    }
  } catch (error) {
    console.error('[Settings] Failed to save to database:', error);
  }
}

/**
 * Writes every key as a row, one after the other, then the mirror and the event. Saves run one at a
 * time in call order, and a save that a newer one has overtaken before it started is skipped, so the
 * table and the mirror always end with the latest settings.
 */
export function saveSettingsToDatabase(settings: Settings): Promise<void> {
  cache = settings;
  return enqueueSave(async (isLatest) => {
    await writeRows(settings);
    if (isLatest()) mirrorSettings(settings);
  });
}

/** The save the pages use: cache, mirror and event at once, then the rows in the background. */
export function saveSettings(settings: Settings): Promise<void> {
  cache = settings;
  mirrorSettings(settings);
  return saveSettingsToDatabase(settings).then(
    () => console.log('[Settings] Saved to database successfully'),
    (error: unknown) => console.error('[Settings] Failed to save settings async:', error),
  );
}

export async function saveGenTextConfig(providerId: string, modelName: string): Promise<void> {
  const settings = { ...getSettings(), genTextProvider: providerId, genTextModel: modelName };
  console.log('[Settings] Saved gen-text config:', providerId, modelName);
  await saveSettings(settings);
}

/** Stores a small value outside the settings object: a row holding its JSON encoding, and a local copy. */
export async function saveSettingValue(key: string, text: string): Promise<void> {
  try {
    const db = await settingsDatabase();
    await db?.execute(UPSERT, [key, JSON.stringify(text)]);
  } catch (error) {
    console.error(`[Settings] Failed to save ${key} to database:`, error);
  }
  try {
    localStorage.setItem(keyValueStorageKey(key), text);
  } catch (error) {
    console.error(`[Settings] Failed to save ${key} to localStorage:`, error);
  }
}

export async function resetSettings(): Promise<void> {
  try {
    const db = await settingsDatabase();
    await db?.execute('DELETE FROM settings');
  } catch (error) {
    console.error('[Settings] Failed to clear settings from database:', error);
  }
  try {
    clearInterfaceStorage();
  } catch (error) {
    console.error('[Settings] Failed to clear localStorage:', error);
  }
  cache = null;
}

function debugLoggingExpired(settings: Settings, now: number): boolean {
  if (settings.loggingDebugEnabled !== true || !settings.loggingDebugExpiresAt) return false;
  const end = Date.parse(settings.loggingDebugExpiresAt);
  return Number.isNaN(end) || end <= now;
}

/** Start-up load: fills the derived paths, forces the native sandbox and ends expired debug logging. */
export async function initializeSettings(): Promise<Settings> {
  const dataDir = await getDataDir();
  const mcpPath = await getMcpConfigPath();
  const settings = { ...(await getSettingsAsync()) };
  if (!settings.workDir) settings.workDir = dataDir;
  if (!settings.mcpConfigPath) settings.mcpConfigPath = mcpPath;
  if (!settings.skillsPath) settings.skillsPath = settings.workDir + '/skills';
  if (settings.defaultSandboxProvider && settings.sandboxEnabled !== true) {
    console.log(
      '[Settings] Migration: Enabling sandbox because provider is selected:',
      settings.defaultSandboxProvider,
    );
  }
  settings.defaultSandboxProvider = 'native';
  settings.sandboxEnabled = true;
  if (debugLoggingExpired(settings, Date.now())) {
    settings.loggingDebugEnabled = false;
    settings.loggingDebugExpiresAt = null;
  }
  cache = settings;
  if (
    settings.workDir === dataDir ||
    settings.mcpConfigPath === mcpPath ||
    settings.skillsPath === settings.workDir + '/skills'
  ) {
    await saveSettingsToDatabase(settings);
  }
  return settings;
}

/** Pushes the logging fields to the local API server; the reply is not read. */
export async function syncSettingsWithBackend(settings: Settings = getSettings()): Promise<void> {
  try {
    await postDebugSettings({
      debugEnabled: settings.loggingDebugEnabled,
      debugExpiresAt: settings.loggingDebugExpiresAt,
      debugMaxBytes: settings.loggingDebugMaxBytes,
    });
  } catch (error) {
    console.warn('[Settings] Failed to sync logging settings with backend:', error);
  }
  console.log('[Settings] syncSettingsWithBackend skipped for remote model authorization: managed by tarnwick');
}

/** Forgets the cache and the database handle (tests, and a page that starts over). */
export function resetSettingsStoreForTests(): void {
  cache = null;
  database = null;
  enqueueSave = createLatestWinsQueue();
}
