// A button that copies a text to the clipboard and says "Copied" for two seconds after it did.
import { useCallback, useEffect, useRef, useState } from 'react';
import { useLanguage } from '../i18n/useLanguage';
import { Icon } from './Icon';

const COPIED_MS = 2000;

/** Copies a text to the clipboard; `copied` stays true for two seconds after a successful copy. */
function useCopy() {
  const [copied, setCopied] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout>>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);
  const copy = useCallback(async (text: string) => {
    try {
      await navigator.clipboard.writeText(text);
    } catch (error) {
      console.error('Failed to copy:', error);
      return;
    }
    setCopied(true);
    clearTimeout(timer.current);
    timer.current = setTimeout(() => setCopied(false), COPIED_MS);
  }, []);
  return { copied, copy };
}

export function CopyButton({ text }: { text: string }) {
  const { t } = useLanguage();
  const { copied, copy } = useCopy();
  return (
    <button type="button" className="copy-button" onClick={() => void copy(text)}>
      <Icon name={copied ? 'check' : 'copy'} /> {copied ? t.common.copied : t.common.copy}
    </button>
  );
}
