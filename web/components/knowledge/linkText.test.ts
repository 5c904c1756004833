import { enUS } from '../../i18n/locales/en-US';
import { zhCN } from '../../i18n/locales/zh-CN';
import { composeLinkText, linkDescription } from './linkText';

const URL_TEXT = 'https://example.com/a?b=1';

describe('link text', () => {
  it.each([
    ['en-US', enUS.knowledge.link, 'Title: Ex\n\nDescription: '],
    ['zh-CN', zhCN.knowledge.link, '标题: Ex\n\n简介: '],
  ])('is composed in %s and read back in either language', (_lang, labels, middle) => {
    const text = composeLinkText(URL_TEXT, 'Ex', 'First line\nsecond line ', labels);
    expect(text).toBe(`${URL_TEXT}\n\n${middle}First line\nsecond line `);
    expect(linkDescription(text)).toBe('First line\nsecond line');
  });

  it('is the address alone without a description', () => {
    expect(composeLinkText(URL_TEXT, 'Ex', '  \n ', enUS.knowledge.link)).toBe(URL_TEXT);
    expect(linkDescription(URL_TEXT)).toBeNull();
  });

  it.each([
    ['a third line without a title label', 'u\n\nName: x\n\nDescription: d'],
    ['a title but no description', 'u\n\nTitle: x'],
    ['only two lines', 'u\nDescription: d'],
  ])('has no description with %s', (_label, text) => {
    expect(linkDescription(text)).toBeNull();
  });

  it('removes the label once and mixes languages', () => {
    expect(linkDescription('u\n\n标题: x\n\nDescription: Description: y')).toBe('Description: y');
  });
});
