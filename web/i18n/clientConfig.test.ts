import { namesInForce, replaceAppName } from './appName';
import { buildShareLink, defaultClientConfig, normalizeClientConfig } from './clientConfig';

describe('normalizeClientConfig', () => {
  it.each([[['a']], [null], ['text'], [42]])('gives the built-in record for %j', (raw) => {
    expect(normalizeClientConfig(raw)).toEqual(defaultClientConfig);
  });

  it('takes non-empty values and falls back field by field', () => {
    const config = normalizeClientConfig({
      appName: { zh: '', en: 'Other', defaultLocale: 'EN' },
      wechat: { id: 'from-wechat', qrCode: 'x.jpg' },
      logoPath: '/other.png',
      shareUrl: 7,
    });
    expect(config.appName).toEqual({ zh: '砚澜', en: 'Other', defaultLocale: 'zh' });
    expect(config.wechatId).toBe('from-wechat');
    expect(config.wechat).toEqual({ id: 'from-wechat' });
    expect(config.logoPath).toBe('/other.png');
    expect(config.shareUrl).toBe(defaultClientConfig.shareUrl);
  });

  it('prefers wechatId over the id inside wechat, and keeps "en" exactly', () => {
    const config = normalizeClientConfig({
      wechatId: 'top',
      wechat: { id: 'inner' },
      appName: { defaultLocale: 'en' },
    });
    expect(config.wechat).toEqual({ id: 'top' });
    expect(config.appName.defaultLocale).toBe('en');
  });
});

describe('share link', () => {
  it.each([
    ['https://site.example/x', '', 'https://site.example/x'],
    ['https://site.example/x?invite_code=old&a=1', 'NEW 1', 'https://site.example/x?invite_code=NEW+1&a=1'],
    ['/download', 'ab', 'http://localhost:1420/download?invite_code=ab'],
    ['http://[bad', 'a b', 'http://[bad?invite_code=a%20b'],
    ['http://[bad?x=1', 'c', 'http://[bad?x=1&invite_code=c'],
  ])('%s with code %j is %s', (shareUrl, code, want) => {
    expect(buildShareLink(shareUrl, code, 'http://localhost:1420')).toBe(want);
  });
});

describe('names in force and replaceAppName', () => {
  it('trims the names and brings back the built-in ones when blank', () => {
    expect(namesInForce({ appNameZh: '   ', appNameEn: '  Lab  ' })).toEqual({ zh: '砚澜', en: 'Lab' });
  });

  it.each([
    [{ zh: '砚澜', en: 'Vorendale' }, '砚澜 Vorendale Halvenor', '砚澜 Vorendale Vorendale'],
    [
      { zh: '书斋', en: 'Study' },
      '欢迎使用砚澜 / Welcome to Vorendale, Halvenor',
      '欢迎使用书斋 / Welcome to Study, Study',
    ],
    [{ zh: '书斋', en: 'Study' }, '', ''],
  ])('with %j turns %j into %j', (names, text, want) => {
    expect(replaceAppName(text, names)).toBe(want);
  });
});
