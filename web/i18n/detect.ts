import { isLanguageCode } from './dictionaries';
import type { LanguageCode } from './types';

/** The language for a web view language tag: any "zh…" tag is Simplified Chinese, everything else English. */
export function detectLanguage(tag: string | null | undefined): LanguageCode {
  return typeof tag === 'string' && tag.toLowerCase().startsWith('zh') ? 'zh-CN' : 'en-US';
}

export function browserLanguageTag(): string | undefined {
  return typeof navigator === 'undefined' ? undefined : navigator.language || undefined;
}

/**
 * The language to start with: a stored code with a dictionary is used as it is; an empty stored value,
 * and any other value (for example one brought in by a data import), is detected from the web view.
 * `detected` tells the caller to save the result.
 */
export function resolveStartLanguage(
  stored: unknown,
  tag: string | null | undefined,
): { language: LanguageCode; detected: boolean } {
  if (isLanguageCode(stored)) return { language: stored, detected: false };
  return { language: detectLanguage(tag), detected: true };
}
