import { useEffect, useRef, useState, type ClipboardEvent, type KeyboardEvent } from 'react';
import type { Attachment } from '../../agent/events';
import { useLanguage } from '../../i18n/LanguageProvider';
import { Icon } from '../frame/Icon';
import { attachmentOf, sendableAttachments } from './promptAttachments';
import './chatInput.css';

export interface ChatInputProps {
  initialValue?: string;
  placeholder?: string;
  isRunning?: boolean;
  onSubmit: (text: string, attachments?: Attachment[]) => void | Promise<void>;
  onStop?: () => void;
  variant?: 'home' | 'reply';
  disabled?: boolean;
  autoFocus?: boolean;
}

const ACCEPT = 'image/*,.pdf,.doc,.docx,.txt,.md,.json,.csv,.xlsx,.xls,.pptx,.ppt';
const COMPOSITION_GRACE_MS = 10;

/** The prompt box of the home page and the task view: text, attachments, send and stop. */
export function ChatInput({ initialValue = '', placeholder, isRunning = false, onSubmit, onStop, variant = 'reply', disabled = false, autoFocus = false }: ChatInputProps) {
  const { t } = useLanguage();
  const [text, setText] = useState(initialValue);
  const [attachments, setAttachments] = useState<Attachment[]>([]);
  const composing = useRef(false);
  const composedAt = useRef(0);
  const field = useRef<HTMLTextAreaElement>(null);
  const filePicker = useRef<HTMLInputElement>(null);
  const previousInitial = useRef(initialValue);
  const wasRunning = useRef(isRunning);

  useEffect(() => {
    setText((current) => (!current.trim() || current === previousInitial.current ? initialValue : current));
    previousInitial.current = initialValue;
  }, [initialValue]);

  useEffect(() => {
    if (wasRunning.current && !isRunning) field.current?.focus();
    wasRunning.current = isRunning;
  }, [isRunning]);

  const canSend = (text.trim() !== '' || attachments.length > 0) && !isRunning && !disabled;

  const send = async () => {
    if (!canSend) return;
    const toSend = sendableAttachments(attachments);
    const prompt = text.trim();
    setText('');
    setAttachments([]);
    await onSubmit(prompt, toSend);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key !== 'Enter' || event.shiftKey) return;
    if (composing.current || event.nativeEvent.isComposing || Date.now() - composedAt.current < COMPOSITION_GRACE_MS) return;
    event.preventDefault();
    void send();
  };

  const addFiles = async (files: File[], pasted = false) => {
    const added = await Promise.all(files.map((f) => attachmentOf(f, pasted)));
    setAttachments((list) => [...list, ...added]);
  };

  const onPaste = (event: ClipboardEvent<HTMLTextAreaElement>) => {
    const images = [...event.clipboardData.files].filter((f) => f.type.startsWith('image/'));
    if (images.length === 0) return;
    event.preventDefault();
    void addFiles(images, true);
  };

  return (
    <div className={`chat-input chat-input-${variant}`}>
      {attachments.length > 0 && (
        <ul className="chat-attachments">
          {attachments.map((a) => (
            <li key={a.id} className="chat-attachment">
              {a.type === 'image' && a.data ? <img src={a.data} alt={a.name} /> : <Icon name="file" />}
              <span>{a.name}</span>
              <button type="button" aria-label={t.common.remove} onClick={() => setAttachments((list) => list.filter((x) => x.id !== a.id))}>×</button>
            </li>
          ))}
        </ul>
      )}
      <textarea
        ref={field}
        value={text}
        rows={1}
        autoFocus={autoFocus}
        placeholder={placeholder}
        disabled={disabled}
        onChange={(e) => setText(e.target.value)}
        onKeyDown={onKeyDown}
        onPaste={onPaste}
        onCompositionStart={() => (composing.current = true)}
        onCompositionEnd={() => {
          composing.current = false;
          composedAt.current = Date.now();
        }}
      />
      <div className="chat-input-actions">
        <button type="button" className="icon-button" aria-label={t.home.addFilesOrPhotos} title={t.home.addFilesOrPhotos} disabled={isRunning} onClick={() => filePicker.current?.click()}>+</button>
        <input
          ref={filePicker}
          type="file"
          multiple
          hidden
          accept={ACCEPT}
          onChange={(e) => {
            void addFiles([...(e.target.files ?? [])]);
            e.target.value = '';
          }}
        />
        {isRunning ? (
          <button key="stop" type="button" className="send-button" aria-label={t.task.stop} onClick={onStop}>■</button>
        ) : (
          <button key="send" type="button" className="send-button" aria-label={t.home.send} disabled={!canSend} onClick={() => void send()}>↑</button>
        )}
      </div>
    </div>
  );
}
