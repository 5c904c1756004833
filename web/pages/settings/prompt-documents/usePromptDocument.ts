// The editor state of a prompt document page: the text on screen, the file it was read from and the
// writes of every change (one at a time, the latest text winning, each saved to the settings field
// after its own write). Until the file was read, nothing is written: no keystroke may replace a
// document the page has not seen.
import { useEffect, useRef, useState } from 'react';
import { ensurePromptDocument, writePromptDocument } from '../../../settings/promptDocuments';
import type { Settings } from '../../../settings/types';
import { createDocumentWriter } from './documentWriter';
import { initialEditorText, type PromptDocumentPage } from './promptDocumentPages';

export type DocumentLoad = 'loading' | 'ready' | 'failed';

const errorText = (error: unknown) => (error instanceof Error ? error.message : String(error));

export function usePromptDocument(
  page: PromptDocumentPage,
  settings: Settings,
  onSettingsChange: (next: Settings) => void,
) {
  const [text, setText] = useState(() => initialEditorText(page, settings));
  const [load, setLoad] = useState<DocumentLoad>('loading');
  const [error, setError] = useState<string | null>(null);
  const latest = useRef({ settings, onSettingsChange });
  latest.current = { settings, onSettingsChange };

  // Lives as long as its writes: a write still running when the page closes finishes and is saved.
  const [writer] = useState(() =>
    createDocumentWriter({
      write: (next) => writePromptDocument(page.kind, next),
      saved: (written) => {
        setError(null);
        const next = { ...latest.current.settings, [page.field]: written };
        latest.current.settings = next;
        latest.current.onSettingsChange(next);
      },
      failed: (failure, label) => {
        console.error(label, page.kind, failure);
        setError(errorText(failure));
      },
    }),
  );

  useEffect(() => {
    let live = true;
    ensurePromptDocument(page.kind, page.defaultText()).then(
      (current) => {
        if (!live) return;
        setText(current);
        setLoad('ready');
      },
      (failure: unknown) => {
        console.error('[PromptDocumentSettings] Failed to load document:', page.kind, failure);
        if (!live) return;
        setLoad('failed');
        setError(errorText(failure));
      },
    );
    return () => {
      live = false;
    };
  }, [page]);

  const write = (next: string, failureLabel: string) => {
    setText(next);
    if (load === 'ready') writer.change(next, failureLabel);
  };

  return {
    text,
    load,
    error,
    change: (next: string) => write(next, '[PromptDocumentSettings] Failed to save document:'),
    restore: () => write(page.defaultText().trim(), '[PromptDocumentSettings] Failed to reset document:'),
  };
}
