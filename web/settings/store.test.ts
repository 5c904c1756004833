import { installFakeShell, type FakeShell } from '../shell/testing/fakeShell';
import { createSqliteHarness, type SqliteHarness } from '../data/testing/sqliteHarness';
import { setDatabaseOpener } from '../data/sqlDatabase';
import { defaultProviders } from './defaults';
import { SETTINGS_STORAGE_KEY, SETTINGS_UPDATED_EVENT } from './localStore';
import { resetPathCache } from './paths';
import { updatePromptDocument, ensurePromptDocument } from './promptDocuments';
import {
  getSettings,
  getSettingsAsync,
  initializeSettings,
  resetSettings,
  resetSettingsStoreForTests,
  saveSettings,
  saveSettingValue,
} from './store';

let harness: SqliteHarness;
let shell: FakeShell;

function rows(): Record<string, unknown> {
  const all = harness.rows<{ key: string; value: string }>('SELECT key, value FROM settings');
  return Object.fromEntries(all.map((r) => [r.key, JSON.parse(r.value)]));
}

beforeEach(() => {
  localStorage.clear();
  resetSettingsStoreForTests();
  resetPathCache();
  harness = createSqliteHarness();
  setDatabaseOpener(harness.open);
  shell = installFakeShell('/home/ada/');
});
afterEach(() => {
  shell.uninstall();
  setDatabaseOpener(null);
  resetSettingsStoreForTests();
  resetPathCache();
  localStorage.clear();
});

describe('start-up completion', () => {
  it('fills the folders on a first start and writes rows, mirror and event', async () => {
    const events: unknown[] = [];
    window.addEventListener(SETTINGS_UPDATED_EVENT, (e) => events.push((e as CustomEvent).detail), { once: true });
    const settings = await initializeSettings();
    expect(settings).toMatchObject({
      workDir: '/home/ada/.vorendale',
      mcpConfigPath: '/home/ada/.vorendale/mcp.json',
      skillsPath: '/home/ada/.vorendale/skills',
    });
    expect(rows()).toMatchObject({ workDir: '/home/ada/.vorendale', language: '', appNameZh: '砚澜' });
    expect(JSON.parse(localStorage.getItem(SETTINGS_STORAGE_KEY)!).workDir).toBe('/home/ada/.vorendale');
    expect(events).toHaveLength(1);
  });

  it('forces the native sandbox and ends debug logging whose expiry has passed', async () => {
    const log = vi.spyOn(console, 'log');
    const insert = 'INSERT INTO settings (key, value) VALUES (?, ?)';
    harness.rows(insert, ['sandboxEnabled', 'false']);
    harness.rows(insert, ['defaultSandboxProvider', '"codex"']);
    harness.rows(insert, ['loggingDebugEnabled', 'true']);
    harness.rows(insert, ['loggingDebugExpiresAt', '"2000-01-01T00:00:00Z"']);
    const settings = await initializeSettings();
    expect(settings).toMatchObject({
      sandboxEnabled: true,
      defaultSandboxProvider: 'native',
      loggingDebugEnabled: false,
      loggingDebugExpiresAt: null,
    });
    expect(log).toHaveBeenCalledWith('[Settings] Migration: Enabling sandbox because provider is selected:', 'codex');
  });
});

describe('loading', () => {
  it('merges providers: appends missing presets and keeps the one with more models per name', async () => {
    localStorage.setItem(
      SETTINGS_STORAGE_KEY,
      JSON.stringify({
        providers: [
          { id: 'mine', name: 'minimax', models: ['a', 'b'] },
          { id: 'x', name: 'Extra', models: [] },
        ],
      }),
    );
    shell.uninstall();
    const providers = (await getSettingsAsync()).providers;
    expect(providers.map((p) => p.id)).toEqual([
      'mine',
      'x',
      ...defaultProviders()
        .map((p) => p.id)
        .filter((id) => id !== 'minimax'),
    ]);
  });

  it('reads a key/value row holding JSON text back as that text and skips rows that are not JSON', async () => {
    await saveSettingValue('tarnwickSession', '{"token":"t"}');
    harness.rows("INSERT INTO settings (key, value) VALUES ('broken', '{')");
    const settings = await getSettingsAsync();
    expect(settings.tarnwickSession).toBe('{"token":"t"}');
    expect('broken' in settings).toBe(false);
    expect(localStorage.getItem('vorendale_tarnwickSession')).toBe('{"token":"t"}');
  });

  it('falls back to the defaults, uncached, when nothing was ever stored', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    expect(getSettings().appNameEn).toBe('Vorendale');
    expect(warn).toHaveBeenCalled();
  });
});

describe('saving', () => {
  it('ends with the latest save when saves overlap', async () => {
    const slow = await harness.open();
    setDatabaseOpener(async () => ({
      ...slow,
      execute: async (query, values) => {
        if (values?.[1] === '"first"') await new Promise((r) => setTimeout(r, 2));
        return slow.execute(query, values);
      },
    }));
    const base = await getSettingsAsync();
    const first = saveSettings({ ...base, appNameEn: 'first' });
    const second = saveSettings({ ...base, appNameEn: 'second' });
    await Promise.all([first, second]);
    expect(rows().appNameEn).toBe('second');
    expect(JSON.parse(localStorage.getItem(SETTINGS_STORAGE_KEY)!).appNameEn).toBe('second');
    expect(getSettings().appNameEn).toBe('second');
  });

  it('still mirrors the settings when the database cannot be loaded', async () => {
    setDatabaseOpener(() => Promise.reject(new Error('database not allowed: sqlite:other.db')));
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const settings = await initializeSettings();
    expect(settings.workDir).toBe('/home/ada/.vorendale');
    expect(JSON.parse(localStorage.getItem(SETTINGS_STORAGE_KEY)!).workDir).toBe('/home/ada/.vorendale');
  });

  it('resetSettings empties the table and every vorendale key of local storage', async () => {
    await saveSettings({ ...(await getSettingsAsync()), language: 'en-US' });
    localStorage.setItem('vorendale_device_id', 'd');
    localStorage.setItem('other', 'kept');
    await resetSettings();
    expect(rows()).toEqual({});
    expect(localStorage.getItem('vorendale_device_id')).toBeNull();
    expect(localStorage.getItem(SETTINGS_STORAGE_KEY)).toBeNull();
    expect(localStorage.getItem('other')).toBe('kept');
  });
});

describe('prompt documents', () => {
  it('refills a blank document with the fallback, else with the client default', async () => {
    shell.files.set('/home/ada/.vorendale/AGENTS.md', '  \n');
    expect(await ensurePromptDocument('agents', 'Work carefully.')).toBe('Work carefully.');
    expect(shell.files.get('/home/ada/.vorendale/AGENTS.md')).toBe('Work carefully.\n');
    shell.files.set('/home/ada/.vorendale/AGENTS.md', '');
    vi.spyOn(globalThis, 'fetch').mockResolvedValue(new Response('  From the client defaults  '));
    expect(await ensurePromptDocument('agents', '')).toBe('From the client defaults');
  });

  it('keeps twenty backups, newest first, and refuses empty text', async () => {
    shell.files.set('/home/ada/.vorendale/SOUL.md', 'v0\n');
    await getSettingsAsync();
    for (let i = 1; i <= 21; i++) await updatePromptDocument('soul', `v${i}`, { sourceTaskId: `t${i}` });
    const settings = getSettings();
    expect(settings.soulMarkdown).toBe('v21');
    expect(settings.promptDocumentBackups).toHaveLength(20);
    expect(settings.promptDocumentBackups[0]).toMatchObject({ kind: 'soul', content: 'v20', sourceTaskId: 't21' });
    expect(shell.files.get('/home/ada/.vorendale/SOUL.md')).toBe('v21\n');
    await expect(updatePromptDocument('soul', '   ')).rejects.toThrow('Prompt document content cannot be empty');
  });
});
