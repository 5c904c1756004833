import type { enUS } from './locales/en-US';

/** The two language codes that have a dictionary. */
export type LanguageCode = 'zh-CN' | 'en-US';

/** One dictionary: sections, optional groups, texts. Both languages share this shape. */
export type Dictionary = typeof enUS;

/** Values put in place of `{name}` placeholders. */
export type PlaceholderValues = Record<string, string | number>;
