// Building blocks of the right pane: a section that folds, a list that shows its first entries until
// asked for more, and a file row with its action buttons.
import { useState, type ReactNode } from 'react';
import { FailureNotice, useFailureNotice, type ActionOutcome } from '../../components/FailureNotice';
import { SHOW_LESS, showMore } from './fixedTexts';

export function PaneSection({
  title,
  defaultOpen = true,
  children,
}: {
  title: string;
  defaultOpen?: boolean;
  children: ReactNode;
}) {
  const [open, setOpen] = useState(defaultOpen);
  return (
    <section className="pane-section" aria-label={title}>
      <h3>
        <button type="button" className="pane-section-toggle" aria-expanded={open} onClick={() => setOpen(!open)}>
          {title}
        </button>
      </h3>
      {open && <div className="pane-section-body">{children}</div>}
    </section>
  );
}

interface CappedListProps<T> {
  items: T[];
  limit: number;
  render: (item: T, index: number) => ReactNode;
  className?: string;
  testId?: string;
}

/** The first `limit` items, then "Show <n> more" / "Show less". */
export function CappedList<T>({ items, limit, render, className = '', testId }: CappedListProps<T>) {
  const [expanded, setExpanded] = useState(false);
  const shown = expanded ? items : items.slice(0, limit);
  return (
    <>
      <ul className={`${className}${expanded ? ' expanded' : ''}`} data-testid={testId}>
        {shown.map(render)}
      </ul>
      {items.length > limit && (
        <button type="button" className="link-button" onClick={() => setExpanded(!expanded)}>
          {expanded ? SHOW_LESS : showMore(items.length - limit)}
        </button>
      )}
    </>
  );
}

/** A row's action; an opening that fails answers the text shown under the row. */
export interface FileAction {
  label: string;
  icon: string;
  run: () => ActionOutcome;
}

interface FileRowProps {
  name: string;
  title?: string;
  selected?: boolean;
  onOpen: () => ActionOutcome;
  actions: FileAction[];
}

export function FileRow({ name, title, selected, onOpen, actions }: FileRowProps) {
  const notice = useFailureNotice();
  return (
    <li className={`file-entry${selected ? ' selected' : ''}`}>
      <button
        type="button"
        className="link-button file-name"
        onClick={() => void notice.run(onOpen)}
        aria-current={selected || undefined}
        title={title ?? name}
      >
        {name}
      </button>
      {actions.map((a) => (
        <button
          key={a.label}
          type="button"
          className="icon-button"
          onClick={() => void notice.run(a.run)}
          title={a.label}
          aria-label={`${a.label}: ${name}`}
        >
          {a.icon}
        </button>
      ))}
      <FailureNotice text={notice.text} onDismiss={notice.dismiss} />
    </li>
  );
}
