import { dictionaries } from './dictionaries';
import type { Dictionary } from './types';

function keyPaths(node: unknown, prefix = ''): string[] {
  if (typeof node === 'string') return [prefix];
  return Object.entries(node as Record<string, unknown>).flatMap(([key, child]) =>
    keyPaths(child, prefix ? `${prefix}.${key}` : key),
  );
}

function textAt(dictionary: Dictionary, path: string): string {
  return path.split('.').reduce<unknown>((node, key) => (node as Record<string, unknown>)[key], dictionary) as string;
}

const placeholders = (text: string) => (text.match(/\{\w+\}/g) ?? []).sort();
const en = dictionaries['en-US'];
const zh = dictionaries['zh-CN'];

describe('the two dictionaries', () => {
  it('have the same key paths in the same section order', () => {
    expect(keyPaths(zh)).toEqual(keyPaths(en));
    expect(Object.keys(en)).toEqual([
      'common',
      'nav',
      'home',
      'task',
      'preview',
      'settings',
      'library',
      'knowledge',
      'setup',
      'sidebar',
    ]);
  });

  it.each([
    ['common', 73],
    ['nav', 8],
    ['home', 22],
    ['task', 48],
    ['preview', 43],
    ['settings', 435],
    ['library', 27],
    ['knowledge', 27],
    ['setup', 41],
    ['sidebar', 18],
  ])('section %s holds %i texts', (section, count) => {
    expect(keyPaths(en[section as keyof Dictionary], section)).toHaveLength(count);
  });

  it('hold 742 non-empty texts each, with the same placeholders, each used at most once', () => {
    const paths = keyPaths(en);
    expect(paths).toHaveLength(742);
    for (const path of paths) {
      const [e, z] = [textAt(en, path), textAt(zh, path)];
      expect(e, path).not.toBe('');
      expect(z, path).not.toBe('');
      expect(placeholders(z), path).toEqual(placeholders(e));
      expect(new Set(placeholders(e)).size, path).toBe(placeholders(e).length);
    }
  });

  it.each([
    [
      'common.errors.internalError',
      'Internal server error. Please check log file: {logPath}',
      '服务内部错误，详情请查看日志文件：{logPath}',
    ],
    [
      'common.errors.connectionFailedFinal',
      'Unable to connect. Please check your network or try again later',
      '无法连接到服务，请检查网络或稍后再试',
    ],
    [
      'knowledge.uploadProgress.uploading',
      'Uploading {current}/{total}: {filename}',
      '正在添加 {current}/{total}: {filename}',
    ],
    ['library.chatsCountPlural', '{count} chats with Claude', '{count} 个对话'],
    ['setup.title', 'Welcome to Vorendale', '欢迎使用砚澜'],
    ['sidebar.logo.alt', 'Halvenor', '砚澜'],
    ['settings.soul', 'Decision Principles', '决策原则'],
  ])('%s keeps its fixed texts', (path, english, chinese) => {
    expect(textAt(en, path)).toBe(english);
    expect(textAt(zh, path)).toBe(chinese);
  });

  it('give the plural pairs one Chinese text', () => {
    for (const [one, many] of [
      ['minuteAgo', 'minutesAgo'],
      ['hourAgo', 'hoursAgo'],
      ['chatsCount', 'chatsCountPlural'],
    ]) {
      expect(zh.library[one as keyof Dictionary['library']]).toBe(zh.library[many as keyof Dictionary['library']]);
    }
  });
});
