import { useId } from 'react';
import { Dialog } from '../../components/Dialog';
import { useLanguage } from '../../i18n/useLanguage';
import type { AddLinkState } from './useAddLink';

export function AddLinkDialog({ link }: { link: AddLinkState }) {
  const { t } = useLanguage();
  const texts = t.knowledge.addLinkDialog;
  const urlId = useId();
  return (
    <Dialog open={link.open} onClose={link.close} title={texts.title} className="knowledge-link-dialog">
      <div className="field">
        <label className="field-label" htmlFor={urlId}>
          {texts.urlLabel} <span className="required">{texts.urlRequired}</span>
        </label>
        <span className="knowledge-url-row">
          <input
            id={urlId}
            className="text-input"
            type="url"
            value={link.url}
            placeholder={texts.urlPlaceholder}
            onChange={(e) => link.setUrl(e.target.value)}
          />
          <button
            type="button"
            className="button"
            disabled={!link.url.trim() || link.fetching}
            onClick={() => void link.fetchInfo()}
          >
            {link.fetching ? texts.fetching : texts.fetchButton}
          </button>
        </span>
      </div>
      <label className="field">
        <span className="field-label">{texts.titleLabel}</span>
        <input
          className="text-input"
          value={link.title}
          placeholder={texts.titlePlaceholder}
          disabled={link.fetching}
          onChange={(e) => link.setTitle(e.target.value)}
        />
      </label>
      <label className="field">
        <span className="field-label">{texts.descriptionLabel}</span>
        <textarea
          className="text-input"
          rows={3}
          value={link.description}
          placeholder={texts.descriptionPlaceholder}
          disabled={link.fetching}
          onChange={(e) => link.setDescription(e.target.value)}
        />
      </label>
      <div className="dialog-actions">
        <button type="button" className="button" onClick={link.close}>
          {texts.cancel}
        </button>
        <button type="button" className="button primary" onClick={() => void link.add()}>
          {texts.add}
        </button>
      </div>
    </Dialog>
  );
}
