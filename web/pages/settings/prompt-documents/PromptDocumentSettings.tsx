// The settings pages of the two prompt documents: what the document is for, its editor with a live
// preview, the recommended draft, and a task that asks the agent to revise it.
import { useId, useMemo, useState } from 'react';
import { useNavigate } from 'react-router-dom';
import { taskRoute } from '../../../agent/taskIds';
import { Dialog } from '../../../components/Dialog';
import { MarkdownContent } from '../../../components/markdown/MarkdownContent';
import { useClientConfig } from '../../../i18n/useClientConfig';
import { useLanguage } from '../../../i18n/useLanguage';
import { parseFrontMatter } from '../../../preview/frontMatter';
import type { PromptDocumentKind } from '../../../settings/types';
import type { SettingsPageProps } from '../SettingsDialog';
import { buildEditLaunch, documentIndustryLabel, promptDocumentPages } from './promptDocumentPages';
import { usePromptDocument } from './usePromptDocument';
import './promptDocuments.css';

function AiEditDialog({
  open,
  fileLabel,
  onClose,
  onStart,
}: {
  open: boolean;
  fileLabel: string;
  onClose: () => void;
  onStart: (request: string) => void;
}) {
  const { t } = useLanguage();
  const s = t.settings;
  const [request, setRequest] = useState('');
  const id = useId();
  const close = () => {
    setRequest('');
    onClose();
  };
  return (
    <Dialog open={open} onClose={close} title={s.aiEditDialogTitle}>
      <p className="settings-description">{s.aiEditDialogDescription}</p>
      <code className="badge">{fileLabel}</code>
      <textarea
        id={id}
        className="text-input prompt-request"
        aria-label={s.aiEditDialogTitle}
        placeholder={s.aiEditDialogPlaceholder}
        value={request}
        rows={5}
        onChange={(e) => setRequest(e.target.value)}
      />
      <div className="settings-actions dialog-actions">
        <button type="button" className="button" onClick={close}>
          {t.common.cancel}
        </button>
        <button
          type="button"
          className="button primary"
          disabled={!request.trim()}
          onClick={() => {
            onStart(request);
            setRequest('');
          }}
        >
          {s.startAiEdit}
        </button>
      </div>
    </Dialog>
  );
}

export function PromptDocumentSettings({
  kind,
  settings,
  onSettingsChange,
  onClose,
}: SettingsPageProps & { kind: PromptDocumentKind }) {
  const { t } = useLanguage();
  const s = t.settings;
  const { config } = useClientConfig();
  const navigate = useNavigate();
  const page = promptDocumentPages[kind];
  const doc = usePromptDocument(page, settings, onSettingsChange);
  const [previewShown, setPreviewShown] = useState(true);
  const [asking, setAsking] = useState(false);
  const parsed = useMemo(() => parseFrontMatter(doc.text), [doc.text]);
  const industry = documentIndustryLabel(parsed.fields, config.clientApp, s.currentIndustry);
  const editable = doc.load === 'ready';

  const startEdit = (request: string) => {
    const launch = buildEditLaunch(page, request, doc.text);
    setAsking(false);
    onClose?.();
    navigate(taskRoute(launch.taskId), { state: launch.state });
  };

  return (
    <div className="settings-page prompt-document-page">
      <section className="settings-section">
        <h4 className="settings-section-title">{page.title}</h4>
        <p className="settings-description">{page.description}</p>
        <p className="settings-description">{s[page.helperKey]}</p>
      </section>
      <div className="field-row">
        <div className="settings-card">
          <span className="settings-card-text">{s.docFileLabel}</span>
          <code className="settings-card-value">{page.fileLabel}</code>
        </div>
        <div className="settings-card">
          <span className="settings-card-text">{s.currentIndustry}</span>
          <span className="settings-card-value" data-testid="current-industry">
            {industry}
          </span>
        </div>
      </div>
      <section className="settings-card">
        <h4 className="settings-card-title">{s.editTips}</h4>
        <ul className="settings-card-text prompt-tips">
          <li>{s.editTipShort}</li>
          <li>{s.editTipStructure}</li>
          <li>{s.editTipReview}</li>
        </ul>
        <div className="settings-actions">
          <button type="button" className="button primary" onClick={() => setAsking(true)}>
            {s.askAiToRewrite}
          </button>
        </div>
      </section>
      <section className="settings-card">
        <div className="prompt-editor-head">
          <div>
            <h4 className="settings-card-title">{s.documentEditorTitle}</h4>
            <p className="settings-card-text">{s.documentEditorDescription}</p>
          </div>
          <div className="settings-actions">
            <button type="button" className="button" onClick={() => setPreviewShown((shown) => !shown)}>
              {previewShown ? s.hidePreview : s.showPreview}
            </button>
            <button type="button" className="button" disabled={!editable} onClick={doc.restore}>
              {s.restoreRecommended}
            </button>
          </div>
        </div>
        <textarea
          className="text-input prompt-editor"
          aria-label={s.documentEditorTitle}
          spellCheck={false}
          readOnly={!editable}
          value={doc.text}
          onChange={(e) => doc.change(e.target.value)}
        />
        {doc.error && (
          <p className="field-error" role="alert">
            {doc.error}
          </p>
        )}
      </section>
      {previewShown && (
        <section className="settings-card" aria-label={s.previewTitle}>
          <h4 className="settings-card-title">{s.previewTitle}</h4>
          <p className="settings-card-text">{s.previewDescription}</p>
          {parsed.fields.length > 0 && (
            <div className="prompt-metadata">
              <h5 className="settings-section-title">{s.metadataTitle}</h5>
              <dl>
                {parsed.fields.map((field, i) => (
                  <div key={`${field.key}-${i}`} className="prompt-metadata-row">
                    <dt>{field.key}</dt>
                    <dd>{field.value}</dd>
                  </div>
                ))}
              </dl>
            </div>
          )}
          <MarkdownContent content={parsed.body} />
        </section>
      )}
      <AiEditDialog open={asking} fileLabel={page.fileLabel} onClose={() => setAsking(false)} onStart={startEdit} />
    </div>
  );
}

export const SoulSettings = (props: SettingsPageProps) => <PromptDocumentSettings kind="soul" {...props} />;
export const AgentsSettings = (props: SettingsPageProps) => <PromptDocumentSettings kind="agents" {...props} />;
