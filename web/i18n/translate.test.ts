import { dictionaries } from './dictionaries';
import { detectLanguage, resolveStartLanguage } from './detect';
import { translate } from './translate';

describe('tt', () => {
  it.each([
    ['en-US', 'Uploading 2/5: notes.pdf'],
    ['zh-CN', '正在添加 2/5: notes.pdf'],
  ] as const)('fills every placeholder in %s', (code, want) => {
    expect(
      translate(dictionaries[code], 'knowledge.uploadProgress.uploading', {
        current: 2,
        total: 5,
        filename: 'notes.pdf',
      }),
    ).toBe(want);
  });

  it.each([
    'knowledge.nope.uploading',
    'knowledge.uploadProgress',
    'common.save.more',
    '',
    'toString',
    'common.constructor',
  ])('answers a path that names no text (%j) with the path itself', (path) => {
    expect(translate(dictionaries['en-US'], path)).toBe(path);
  });

  it('replaces only the first occurrence and keeps a $ pattern in the value as written', () => {
    expect(translate(dictionaries['en-US'], 'common.errors.requestFailed', { message: '$& {message}' })).toBe(
      'Request failed: $& {message}',
    );
  });
});

describe('language detection', () => {
  it.each([
    ['zh-TW', 'zh-CN'],
    ['zh', 'zh-CN'],
    ['ZH-cn', 'zh-CN'],
    ['fr-FR', 'en-US'],
    ['', 'en-US'],
    [undefined, 'en-US'],
  ])('tag %j gives %s', (tag, want) => {
    expect(detectLanguage(tag)).toBe(want);
  });

  it.each([
    ['en-US', 'zh-TW', 'en-US', false],
    ['zh-CN', 'en-GB', 'zh-CN', false],
    ['', 'zh-TW', 'zh-CN', true],
    ['fr-FR', 'en-GB', 'en-US', true],
    [42, 'zh', 'zh-CN', true],
    [null, undefined, 'en-US', true],
  ])('stored %j with tag %j starts in %s (detected: %s)', (stored, tag, language, detected) => {
    expect(resolveStartLanguage(stored, tag)).toEqual({ language, detected });
  });
});
