// The knowledge base: files, folders and links the user collects; a searchable list beside the
// preview of the selected item.
import { useRef, type ChangeEvent } from 'react';
import { Icon } from '../../components/Icon';
import { texts } from '../../components/knowledge/fixedTexts';
import { KindIcon, localTime, sizeAndDate } from '../../components/knowledge/KindIcon';
import { sizeText } from '../../components/knowledge/fileKinds';
import { PlaceholderPage } from '../../components/layout/PlaceholderPage';
import { useLanguage } from '../../i18n/useLanguage';
import { AddLinkDialog } from './AddLinkDialog';
import { chosenFromInput } from './addKnowledgeFiles';
import { ItemPreview } from './ItemPreview';
import { useAddLink } from './useAddLink';
import { useKnowledgePage } from './useKnowledgePage';
import './knowledgePage.css';

const ACCEPT = '.pdf,.doc,.docx,.txt,.md,.csv,.xlsx,.xls,.ppt,.pptx,image/*';
const FOLDER_INPUT = { webkitdirectory: '', directory: '' } as Record<string, string>;

export function KnowledgePage() {
  const { t } = useLanguage();
  const page = useKnowledgePage();
  const link = useAddLink(page.reload);
  const filePicker = useRef<HTMLInputElement>(null);
  const folderPicker = useRef<HTMLInputElement>(null);

  const onChosen = async (e: ChangeEvent<HTMLInputElement>) => {
    const input = e.target;
    await page.addFiles(chosenFromInput(input.files ?? []));
    input.value = '';
  };

  const header = (
    <header className="knowledge-header">
      <Icon name="book" />
      <h1>{t.nav.knowledgeBase}</h1>
      {page.progress && (
        <span className="knowledge-progress" role="status">
          {page.progress}
        </span>
      )}
      <span className="knowledge-header-actions">
        <button type="button" className="button" onClick={link.show}>
          {t.knowledge.buttons.addLink}
        </button>
        <button type="button" className="button" disabled={page.adding} onClick={() => filePicker.current?.click()}>
          {page.adding ? t.knowledge.buttons.adding : t.knowledge.buttons.addFile}
        </button>
        <button
          type="button"
          className="button"
          disabled={page.adding}
          onClick={() => (page.desktop ? void page.addFolderFromShell() : folderPicker.current?.click())}
        >
          {page.adding ? t.knowledge.buttons.adding : t.knowledge.buttons.addFolder}
        </button>
      </span>
      <input
        ref={filePicker}
        type="file"
        multiple
        hidden
        accept={ACCEPT}
        data-testid="knowledge-file-input"
        onChange={(e) => void onChosen(e)}
      />
      <input
        ref={folderPicker}
        type="file"
        multiple
        hidden
        {...FOLDER_INPUT}
        data-testid="knowledge-folder-input"
        onChange={(e) => void onChosen(e)}
      />
    </header>
  );

  const { selected } = page;
  return (
    <PlaceholderPage title={t.nav.knowledgeBase} header={header} className="knowledge-page">
      <div className="knowledge-columns">
        <section className="knowledge-list-column">
          <input
            className="text-input"
            type="search"
            value={page.query}
            placeholder={t.common.search}
            aria-label={t.common.search}
            onChange={(e) => page.setQuery(e.target.value)}
          />
          {page.docs.length === 0 ? (
            <div className="knowledge-empty">
              <Icon name="document" />
              <p>{page.query ? t.knowledge.empty.noMatch : t.knowledge.empty.noDocuments}</p>
            </div>
          ) : (
            <ul className="knowledge-list" aria-label={t.nav.knowledgeBase}>
              {page.docs.map((doc) => (
                <li key={doc.id} className={`knowledge-row${selected?.id === doc.id ? ' selected' : ''}`}>
                  <button type="button" className="knowledge-row-main" onClick={() => page.select(doc)}>
                    <KindIcon doc={doc} />
                    <span className="knowledge-row-text">
                      <span className="knowledge-row-name">{doc.filename}</span>
                      <span className="knowledge-row-meta">{sizeAndDate(doc)}</span>
                      {doc.file_path && doc.file_path !== doc.filename && (
                        <span className="knowledge-row-path">{`📁 ${doc.file_path}`}</span>
                      )}
                    </span>
                  </button>
                  <button
                    type="button"
                    className="icon-button knowledge-row-delete"
                    aria-label={`${t.common.delete} ${doc.filename}`}
                    title={t.common.delete}
                    onClick={() => void page.remove(doc)}
                  >
                    <Icon name="close" />
                  </button>
                </li>
              ))}
            </ul>
          )}
        </section>
        <section className="knowledge-detail-column">
          {selected ? (
            <>
              <div className="knowledge-detail-header">
                <div>
                  <h2>{selected.filename}</h2>
                  <p className="muted">
                    {sizeText(selected.file_size)} • {t.knowledge.details.addedAt}{' '}
                    {localTime(selected.created_at, true)}
                  </p>
                </div>
                <button
                  type="button"
                  className="icon-button"
                  aria-label={t.common.close}
                  onClick={() => page.select(null)}
                >
                  <Icon name="close" />
                </button>
              </div>
              <div className="knowledge-preview">
                <ItemPreview doc={selected} artifact={page.artifact} />
              </div>
            </>
          ) : (
            <div className="knowledge-empty">
              <Icon name="book" className="large" />
              <p>{texts.choosePrompt}</p>
            </div>
          )}
        </section>
      </div>
      <AddLinkDialog link={link} />
    </PlaceholderPage>
  );
}
