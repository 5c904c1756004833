import type { AgentMessage } from '../../agent/events';
import type { PromptDocumentEdit } from '../../agent/launchState';
import { DOCUMENT_EDIT } from './documentEditTexts';
import { useDocumentEdit } from './useDocumentEdit';
import './documentEditBanner.css';

interface DocumentEditBannerProps {
  taskId: string | undefined;
  edit: PromptDocumentEdit;
  messages: AgentMessage[];
  isRunning: boolean;
}

/** The banner of a task that revises a prompt document: the request, the candidate's state and the apply button. */
export function DocumentEditBanner({ taskId, edit, messages, isRunning }: DocumentEditBannerProps) {
  const { candidate, state, error, applying, apply } = useDocumentEdit(taskId, edit, messages);
  const title = DOCUMENT_EDIT.titlePrefix + edit.title;
  return (
    <section className="document-edit-banner" aria-label={title}>
      <h2>{title}</h2>
      <p>
        {DOCUMENT_EDIT.introBefore}
        {edit.fileLabel}
        {DOCUMENT_EDIT.introAfter}
      </p>
      <div className="document-edit-request">
        <strong>{DOCUMENT_EDIT.request}</strong>
        <p>{edit.request}</p>
      </div>
      <p className="muted">{candidate ? DOCUMENT_EDIT.candidateFound : DOCUMENT_EDIT.waiting}</p>
      <div className="document-edit-actions">
        <button
          type="button"
          className="button primary"
          disabled={isRunning || !candidate || applying}
          onClick={() => void apply()}
        >
          {applying && <span className="spinner" aria-hidden="true" />}
          {state === 'success' ? DOCUMENT_EDIT.applied : DOCUMENT_EDIT.apply}
        </button>
      </div>
      {state === 'success' && (
        <p role="status" className="document-edit-success">
          {DOCUMENT_EDIT.success}
        </p>
      )}
      {state === 'error' && (
        <p role="alert" className="document-edit-error">
          {error || DOCUMENT_EDIT.failed}
        </p>
      )}
    </section>
  );
}
