// A failure shown where the user clicked: opening a file, a folder or an address with the system can
// fail (no application for the file, no browser), and the user sees why beside the button they used.
import { useCallback, useMemo, useState } from 'react';
import { useLanguage } from '../i18n/useLanguage';
import { fillPlaceholders } from '../i18n/translate';
import type { LanguageCode } from '../i18n/types';
import { openWithSystem } from '../service/files';
import { openAddress } from '../shell/opener';
import { Icon } from './Icon';

/** What an action answers: the failure text to show, or nothing when it went well. */
export type ActionOutcome = Promise<string | null | void> | null | void;

/** The failure of the last action run through `run`, until the next one or a dismissal. */
export function useFailureNotice() {
  const [text, setText] = useState<string | null>(null);
  const run = useCallback(async (action: () => ActionOutcome) => {
    setText(null);
    const failure = await action();
    if (failure) setText(failure);
  }, []);
  const dismiss = useCallback(() => setText(null), []);
  return { text, run, dismiss };
}

export function FailureNotice({ text, onDismiss }: { text: string | null; onDismiss: () => void }) {
  const { t } = useLanguage();
  if (!text) return null;
  return (
    <p className="failure-notice" role="alert">
      <Icon name="alert" />
      <span>{text}</span>
      <button type="button" className="icon-button" aria-label={t.common.close} onClick={onDismiss}>
        <Icon name="close" />
      </button>
    </p>
  );
}

// A failed opening in each language of the interface (the dictionaries hold the product's own texts).
const OPEN_FAILED: Record<LanguageCode, string> = {
  'en-US': 'Could not open {name}: {error}',
  'zh-CN': '无法打开 {name}：{error}',
};

const lastComponent = (path: string) =>
  path
    .replace(/[/\\]+$/, '')
    .split(/[/\\]/)
    .pop() || path;

/**
 * The two ways out of the page, each answering the failure text to show (what was opened and the
 * system's reason, in the interface's language) or null: a file or folder, and an address.
 */
export function useSystemOpeners() {
  const { language } = useLanguage();
  return useMemo(() => {
    const failed = (target: string, error: string | null) =>
      error === null ? null : fillPlaceholders(OPEN_FAILED[language], { name: target, error });
    return {
      openPath: async (path: string, failureLabel?: string) =>
        failed(lastComponent(path), await openWithSystem(path, failureLabel)),
      openAddress: async (url: string) => failed(url, await openAddress(url)),
    };
  }, [language]);
}
