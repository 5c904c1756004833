import { defaultSettings } from '../../../settings/defaults';
import type { MessageRecord, TaskRecord } from '../../../data/types';
import { buildBackup, importedSettings, INVALID_DATA_FORMAT } from './backup';

const task = (id: string, pinned = false) => ({ id, pinned }) as TaskRecord;
const message = (id: number, task_id: string) => ({ id, task_id }) as MessageRecord;

describe('buildBackup', () => {
  const zone = process.env.TZ;
  afterEach(() => {
    process.env.TZ = zone;
  });

  it('holds every record in list order, each task’s messages by id, two-space JSON and the UTC date', () => {
    process.env.TZ = 'Asia/Shanghai';
    const now = new Date(Date.UTC(2026, 2, 27, 23, 30));
    expect(now.getDate()).toBe(28); // the local date is already the next day
    const messages: Record<string, MessageRecord[]> = {
      b: [message(7, 'b'), message(3, 'b')],
      a: [message(5, 'a')],
    };
    const settings = {
      ...defaultSettings(),
      tarnwickSession: '{"accessToken":"t"}',
      tarnwickBootstrap: '{}',
      custom: 1,
    };
    const backup = buildBackup(
      {
        sessions: [{ id: 's2' }, { id: 's1' }] as never,
        tasks: [task('b', true), task('a')],
        messagesOf: (id) => messages[id],
        files: [{ id: 2 }, { id: 1 }] as never,
        settings,
      },
      now,
    );
    expect(backup.fileName).toBe('vorendale-backup-2026-03-27.json');
    expect(backup.text).toBe(JSON.stringify(JSON.parse(backup.text), null, 2));
    expect(backup.text.split('\n')[1]).toBe('  "version": 1,');
    const data = JSON.parse(backup.text);
    expect(Object.keys(data)).toEqual(['version', 'exportedAt', 'sessions', 'tasks', 'messages', 'files', 'settings']);
    expect(data.exportedAt).toBe('2026-03-27T23:30:00.000Z');
    expect(data.sessions.map((s: { id: string }) => s.id)).toEqual(['s2', 's1']);
    expect(data.messages.map((m: MessageRecord) => m.id)).toEqual([3, 7, 5]);
    expect(data.settings).not.toHaveProperty('tarnwickSession');
    expect(data.settings).not.toHaveProperty('tarnwickBootstrap');
    expect(data.settings).toMatchObject({ custom: 1, appNameEn: 'Vorendale' });
  });
});

describe('importedSettings', () => {
  const current = { ...defaultSettings(), appNameEn: 'Mine', tarnwickSession: 'kept' };
  const file = (value: unknown) => JSON.stringify(value);

  it.each([
    ['not JSON', '{"version":'],
    ['an array', file([{ version: 1, tasks: [] }])],
    ['no tasks', file({ version: 1, settings: { appNameEn: 'X' } })],
    ['no version', file({ tasks: [], settings: {} })],
    ['null', 'null'],
  ])('refuses %s with "Invalid data format"', (_, text) => {
    expect(() => importedSettings(text, current)).toThrow(INVALID_DATA_FORMAT);
  });

  it('answers null when the file holds no settings object', () => {
    expect(importedSettings(file({ version: 1, tasks: [] }), current)).toBeNull();
    expect(importedSettings(file({ version: 1, tasks: [], settings: 'x' }), current)).toBeNull();
  });

  it('takes each known field only with its kind, and drops unknown and account keys', () => {
    const next = importedSettings(
      file({
        version: 1,
        tasks: [],
        settings: {
          appNameZh: '新名',
          appNameEn: 42,
          mcpEnabled: 'yes',
          maxConversationTurns: 8,
          providers: { not: 'a list' },
          profile: ['x'],
          loggingDebugExpiresAt: '2030-01-01T00:00:00.000Z',
          theme: 'dark',
          tarnwickSession: 'stolen',
          tarnwickBootstrap: 'stolen',
          somethingElse: true,
        },
      }),
      current,
    )!;
    expect(next).toMatchObject({
      appNameZh: '新名',
      appNameEn: 'Mine',
      mcpEnabled: true,
      maxConversationTurns: 8,
      providers: current.providers,
      profile: current.profile,
      loggingDebugExpiresAt: '2030-01-01T00:00:00.000Z',
      theme: 'dark',
      tarnwickSession: 'kept',
    });
    expect(next).not.toHaveProperty('tarnwickBootstrap');
    expect(next).not.toHaveProperty('somethingElse');
  });

  it.each([
    ['fr', ''],
    ['zh-CN', 'zh-CN'],
    ['en-US', 'en-US'],
    ['', ''],
  ])('reads the language %j as %j', (language, want) => {
    const next = importedSettings(file({ version: 1, tasks: [], settings: { language } }), current)!;
    expect(next.language).toBe(want);
  });
});
