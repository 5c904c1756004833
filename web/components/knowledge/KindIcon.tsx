import type { KnowledgeDocRecord } from '../../data/types';
import { Icon } from '../Icon';
import { iconOf, sizeText } from './fileKinds';
import './knowledge.css';

/** The icon of an item's kind, in the kind's colour. */
export function KindIcon({ doc, large = false }: { doc: KnowledgeDocRecord; large?: boolean }) {
  const icon = iconOf(doc);
  return (
    <span className={`knowledge-icon tone-${icon.tone}${large ? ' large' : ''}`} data-icon={icon.name}>
      <Icon name={icon.name} />
    </span>
  );
}

/** A stored time as a local date, or as a local date and time. */
export function localTime(stored: string, withTime = false): string {
  const date = new Date(stored.includes('T') ? stored : `${stored.replace(' ', 'T')}Z`);
  if (Number.isNaN(date.getTime())) return stored;
  return withTime ? date.toLocaleString() : date.toLocaleDateString();
}

/** "1.5 KB • 12/14/2026": the size and the day an item was added. */
export const sizeAndDate = (doc: KnowledgeDocRecord) => `${sizeText(doc.file_size)} • ${localTime(doc.created_at)}`;
