import {
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type ClipboardEvent,
  type KeyboardEvent,
  type ReactNode,
} from 'react';
import type { Attachment } from '../../agent/events';
import type { KnowledgeDocRecord } from '../../data/types';
import { useLanguage } from '../../i18n/useLanguage';
import { Icon } from '../Icon';
import { knowledgeDocsToFiles } from '../knowledge/knowledgeDocFiles';
import { KnowledgeSelector } from '../knowledge/KnowledgeSelector';
import { MenuButton } from '../MenuButton';
import { DEFAULT_PLACEHOLDER } from './fixedTexts';
import { attachmentOf, sendableAttachments } from './promptAttachments';
import { rewriteSlashReferences } from './slashCommands';
import { SlashCommandList } from './SlashCommandList';
import { fitTextArea, type PromptBoxVariant } from './textAreaHeight';
import { useSlashList } from './useSlashList';
import './chatInput.css';

export interface ChatInputProps {
  initialValue?: string;
  placeholder?: string;
  isRunning?: boolean;
  onSubmit: (text: string, attachments?: Attachment[]) => void | Promise<void>;
  onStop?: () => void;
  variant?: PromptBoxVariant;
  disabled?: boolean;
  autoFocus?: boolean;
  /** Shown beside the attachment button (the model chooser). */
  modelChooser?: ReactNode;
  /** An attachment offered from outside the box; added once per id. */
  pendingAttachment?: Attachment | null;
  /** Called once the offered attachment has been taken. */
  onPendingAttachmentConsumed?: () => void;
}

const ACCEPT = 'image/*,.pdf,.doc,.docx,.txt,.md,.json,.csv,.xlsx,.xls,.pptx,.ppt';
const COMPOSITION_GRACE_MS = 10;

/** The prompt box of the home page and the task view: text, attachments, send and stop. */
export function ChatInput({
  initialValue = '',
  placeholder = DEFAULT_PLACEHOLDER,
  isRunning = false,
  onSubmit,
  onStop,
  variant = 'reply',
  disabled = false,
  autoFocus = false,
  modelChooser,
  pendingAttachment,
  onPendingAttachmentConsumed,
}: ChatInputProps) {
  const { t } = useLanguage();
  const [text, setText] = useState(initialValue);
  const [attachments, setAttachments] = useState<Attachment[]>([]);
  const composing = useRef(false);
  const composedAt = useRef(0);
  const field = useRef<HTMLTextAreaElement>(null);
  const filePicker = useRef<HTMLInputElement>(null);
  const previousInitial = useRef(initialValue);
  const wasRunning = useRef(isRunning);
  const offeredIds = useRef(new Set<string>());
  const slash = useSlashList(text, setText);
  const [selectorOpen, setSelectorOpen] = useState(false);

  useEffect(() => {
    setText((current) => (!current.trim() || current === previousInitial.current ? initialValue : current));
    previousInitial.current = initialValue;
  }, [initialValue]);

  useEffect(() => {
    if (wasRunning.current && !isRunning) field.current?.focus();
    wasRunning.current = isRunning;
  }, [isRunning]);

  useLayoutEffect(() => {
    if (field.current) fitTextArea(field.current, variant);
  }, [text, variant]);

  useEffect(() => {
    if (!pendingAttachment) return;
    if (!offeredIds.current.has(pendingAttachment.id)) {
      offeredIds.current.add(pendingAttachment.id);
      setAttachments((list) => [...list, { ...pendingAttachment }]);
    }
    onPendingAttachmentConsumed?.();
  }, [pendingAttachment, onPendingAttachmentConsumed]);

  const canSend = (text.trim() !== '' || attachments.length > 0) && !isRunning && !disabled;

  const send = async () => {
    if (!canSend) return;
    const toSend = sendableAttachments(attachments);
    const prompt = rewriteSlashReferences(text, slash.items);
    setText('');
    setAttachments([]);
    await onSubmit(prompt, toSend);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (composing.current || event.nativeEvent.isComposing || Date.now() - composedAt.current < COMPOSITION_GRACE_MS)
      return;
    if (slash.handleKey(event)) return;
    if (event.key !== 'Enter' || event.shiftKey) return;
    event.preventDefault();
    void send();
  };

  const addFiles = async (files: File[], pasted = false) => {
    const added = await Promise.all(files.map((f) => attachmentOf(f, pasted)));
    setAttachments((list) => [...list, ...added]);
  };

  const addKnowledgeDocs = async (docs: KnowledgeDocRecord[]) => {
    setSelectorOpen(false);
    await addFiles(await knowledgeDocsToFiles(docs));
  };

  const onPaste = (event: ClipboardEvent<HTMLTextAreaElement>) => {
    const images = [...event.clipboardData.files].filter((f) => f.type.startsWith('image/'));
    if (images.length === 0) return;
    event.preventDefault();
    void addFiles(images, true);
  };

  return (
    <div className={`chat-input chat-input-${variant}`}>
      {slash.open && (
        <SlashCommandList
          items={slash.matches}
          loading={slash.loading}
          highlighted={slash.highlighted}
          onPick={slash.pick}
        />
      )}
      {attachments.length > 0 && (
        <ul className="chat-attachments">
          {attachments.map((a) => (
            <li key={a.id} className="chat-attachment">
              {a.type === 'image' && a.data ? <img src={a.data} alt={a.name} /> : <Icon name="file" />}
              <span>{a.name}</span>
              <button
                type="button"
                aria-label={t.common.remove}
                onClick={() => setAttachments((list) => list.filter((x) => x.id !== a.id))}
              >
                ×
              </button>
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
        <div className="chat-input-tools">
          <MenuButton
            className="icon-button"
            label={t.common.add}
            title={t.common.add}
            disabled={isRunning}
            items={[
              { label: t.home.addFilesOrPhotos, run: () => filePicker.current?.click() },
              { label: t.home.selectFromKnowledgeBase, run: () => setSelectorOpen(true) },
            ]}
          >
            +
          </MenuButton>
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
          <KnowledgeSelector
            open={selectorOpen}
            onClose={() => setSelectorOpen(false)}
            onConfirm={(docs) => void addKnowledgeDocs(docs)}
          />
          {modelChooser}
        </div>
        {isRunning ? (
          <button key="stop" type="button" className="send-button" aria-label={t.task.stop} onClick={onStop}>
            ■
          </button>
        ) : (
          <button
            key="send"
            type="button"
            className="send-button"
            aria-label={t.home.send}
            disabled={!canSend}
            onClick={() => void send()}
          >
            ↑
          </button>
        )}
      </div>
    </div>
  );
}
