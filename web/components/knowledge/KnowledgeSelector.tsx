// The prompt box's chooser of knowledge items: search by name, a kind filter, several at once; the
// chosen items come back as files.
import { useEffect, useMemo, useState } from 'react';
import { listKnowledgeDocs } from '../../data/services';
import type { KnowledgeDocRecord } from '../../data/types';
import { useLanguage } from '../../i18n/useLanguage';
import { Dialog } from '../Dialog';
import { texts } from './fixedTexts';
import { KindIcon, sizeAndDate } from './KindIcon';

export type KindFilter = 'all' | 'image' | 'document' | 'link';

const DOCUMENT_TYPES = ['pdf', 'word', 'excel', 'ppt', 'text'];

export function matchesKind(doc: Pick<KnowledgeDocRecord, 'content_type'>, kind: KindFilter): boolean {
  if (kind === 'all') return true;
  if (kind === 'document') return DOCUMENT_TYPES.includes(doc.content_type);
  return doc.content_type === kind;
}

export function KnowledgeSelector({
  open,
  onClose,
  onConfirm,
}: {
  open: boolean;
  onClose: () => void;
  /** The chosen items, newest first. */
  onConfirm: (docs: KnowledgeDocRecord[]) => void;
}) {
  const { t, tt } = useLanguage();
  const [docs, setDocs] = useState<KnowledgeDocRecord[]>([]);
  const [query, setQuery] = useState('');
  const [kind, setKind] = useState<KindFilter>('all');
  const [chosen, setChosen] = useState<Set<number>>(new Set());

  useEffect(() => {
    if (!open) return;
    setQuery('');
    setKind('all');
    setChosen(new Set());
    let current = true;
    listKnowledgeDocs().then(
      (list) => current && setDocs(list),
      (error: unknown) => console.error('[ChatInput] Failed to load knowledge docs:', error),
    );
    return () => {
      current = false;
    };
  }, [open]);

  const shown = useMemo(() => {
    const needle = query.toLowerCase();
    return docs.filter((d) => d.filename.toLowerCase().includes(needle) && matchesKind(d, kind));
  }, [docs, query, kind]);

  const toggle = (id: number) =>
    setChosen((current) => {
      const next = new Set(current);
      if (next.has(id)) next.delete(id);
      else next.add(id);
      return next;
    });

  const kinds: [KindFilter, string][] = [
    ['all', t.home.allTypes],
    ['image', t.home.images],
    ['document', t.home.documents],
    ['link', texts.links],
  ];

  return (
    <Dialog open={open} onClose={onClose} title={t.home.knowledgeFileSelector} className="knowledge-selector">
      <div className="knowledge-selector-tools">
        <input
          className="text-input"
          type="search"
          value={query}
          placeholder={t.home.searchFiles}
          aria-label={t.home.searchFiles}
          onChange={(e) => setQuery(e.target.value)}
        />
        <select
          className="select"
          value={kind}
          aria-label={t.home.filterByType}
          onChange={(e) => setKind(e.target.value as KindFilter)}
        >
          {kinds.map(([value, label]) => (
            <option key={value} value={value}>
              {label}
            </option>
          ))}
        </select>
      </div>
      {shown.length === 0 ? (
        <p className="knowledge-selector-empty">
          {docs.length === 0 ? t.home.noFilesInKnowledge : t.home.noMatchingFiles}
        </p>
      ) : (
        <ul className="knowledge-selector-list">
          {shown.map((doc) => (
            <li key={doc.id}>
              <label>
                <input type="checkbox" checked={chosen.has(doc.id)} onChange={() => toggle(doc.id)} />
                <KindIcon doc={doc} />
                <span className="knowledge-selector-name">{doc.filename}</span>
                <span className="knowledge-selector-meta">{sizeAndDate(doc)}</span>
              </label>
            </li>
          ))}
        </ul>
      )}
      <div className="knowledge-selector-footer">
        <span className="muted">
          {chosen.size > 0 ? tt('home.selectedCount', { count: chosen.size }) : t.home.noFilesSelected}
        </span>
        <div className="dialog-actions">
          <button type="button" className="button" onClick={onClose}>
            {t.common.cancel}
          </button>
          <button
            type="button"
            className="button primary"
            disabled={chosen.size === 0}
            onClick={() => onConfirm(docs.filter((d) => chosen.has(d.id)))}
          >
            {t.home.selectFiles}
          </button>
        </div>
      </div>
    </Dialog>
  );
}
