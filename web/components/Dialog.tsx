import { useEffect, useId, type ReactNode } from 'react';
import { createPortal } from 'react-dom';

interface DialogProps {
  open: boolean;
  onClose: () => void;
  title: string;
  /** The title is read by assistive technology but not drawn. */
  hideTitle?: boolean;
  className?: string;
  children: ReactNode;
}

/**
 * A modal over a dimmed backdrop; a click on the backdrop or Escape closes it. It is drawn at the end
 * of the document's body, over the whole window, wherever it is opened from (a conversation's items
 * are moved into place with transforms, which would hold a fixed backdrop inside the item).
 */
export function Dialog({ open, onClose, title, hideTitle, className, children }: DialogProps) {
  const titleId = useId();
  useEffect(() => {
    if (!open) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') onClose();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [open, onClose]);
  if (!open) return null;
  return createPortal(
    <div
      className="dialog-backdrop"
      data-testid="dialog-backdrop"
      onMouseDown={(e) => e.target === e.currentTarget && onClose()}
    >
      <div role="dialog" aria-modal="true" aria-labelledby={titleId} className={`dialog ${className ?? ''}`}>
        <h2 id={titleId} className={hideTitle ? 'visually-hidden' : 'dialog-title'}>
          {title}
        </h2>
        {children}
      </div>
    </div>,
    document.body,
  );
}
