import type { Artifact } from './artifact';
import { PreviewCard } from './Cards';
import { readDocxParagraphs, type DocxParagraph } from './docx';
import { LoadedView } from './LoadedView';
import { PREVIEW_KINDS, PREVIEW_TEXTS } from './texts';
import { useFileSource } from './useFileSource';

function Paragraph({ paragraph }: { paragraph: DocxParagraph }) {
  const { headingLevel, text, bold, italic } = paragraph;
  if (headingLevel !== undefined) {
    const Tag = (['h1', 'h2', 'h3'] as const)[headingLevel - 1] ?? 'h4';
    return <Tag>{text}</Tag>;
  }
  return <p className={`${bold ? 'docx-bold' : ''} ${italic ? 'docx-italic' : ''}`.trim() || undefined}>{text}</p>;
}

export function DocxPreview({ artifact }: { artifact: Artifact }) {
  const state = useFileSource(artifact, 'document', (bytes) => ({ value: readDocxParagraphs(bytes) }));
  return (
    <LoadedView artifact={artifact} kind="document" state={state}>
      {(paragraphs) =>
        paragraphs.length === 0 ? (
          <PreviewCard
            name={artifact.name}
            message={PREVIEW_TEXTS.noContent}
            button={PREVIEW_KINDS.document.openButton}
            path={artifact.path}
          />
        ) : (
          <div className="docx-preview">
            <article className="docx-column">
              {paragraphs.map((p, i) => (
                <Paragraph key={i} paragraph={p} />
              ))}
            </article>
            <p className="preview-footer muted">
              {paragraphs.length}
              {PREVIEW_TEXTS.paragraphs}
            </p>
          </div>
        )
      }
    </LoadedView>
  );
}
