// The body of the preview view: the drawing the decision list picks for the artifact.
import { useMemo } from 'react';
import type { Artifact } from './artifact';
import { AudioPreview } from './AudioPreview';
import { PreviewCard, TooLargeCard, openFileWithSystem } from './Cards';
import { csvRows, previewBodyFor } from './decisions';
import { DocxPreview } from './DocxPreview';
import { ExcelPreview } from './ExcelPreview';
import { HtmlFrame } from './HtmlFrame';
import { ImagePreview } from './ImagePreview';
import { MarkdownPreview } from './MarkdownPreview';
import { PdfPreview } from './PdfPreview';
import { PptxPreview } from './PptxPreview';
import { PreviewTable } from './PreviewTable';
import { SlideStrip } from './SlideStrip';
import { PREVIEW_TEXTS } from './texts';
import { VideoPreview } from './VideoPreview';
import { WebSearchPreview } from './WebSearchPreview';

function CsvTable({ artifact }: { artifact: Artifact }) {
  const rows = useMemo(() => csvRows(artifact), [artifact]);
  return <PreviewTable rows={rows} testId="csv-table" />;
}

export function PreviewBody({ artifact, allArtifacts }: { artifact: Artifact; allArtifacts: Artifact[] }) {
  switch (previewBodyFor(artifact)) {
    case 'too-large':
      return <TooLargeCard artifact={artifact} size={artifact.fileSize ?? 0} />;
    case 'html':
      return <HtmlFrame artifact={artifact} allArtifacts={allArtifacts} />;
    case 'image':
      return <ImagePreview artifact={artifact} />;
    case 'markdown':
      return <MarkdownPreview content={artifact.content ?? ''} />;
    case 'csv':
      return <CsvTable artifact={artifact} />;
    case 'spreadsheet':
      return <ExcelPreview artifact={artifact} />;
    case 'presentation':
      return <PptxPreview artifact={artifact} />;
    case 'document':
      return <DocxPreview artifact={artifact} />;
    case 'slides':
      return <SlideStrip slides={artifact.slides ?? []} />;
    case 'pdf':
      return <PdfPreview artifact={artifact} />;
    case 'audio':
      return <AudioPreview artifact={artifact} />;
    case 'video':
      return <VideoPreview artifact={artifact} />;
    case 'websearch':
      return <WebSearchPreview artifact={artifact} />;
    case 'font':
      return (
        <div className="preview-card">
          <p className="preview-card-name">{artifact.name}</p>
          <p className="muted">{PREVIEW_TEXTS.fontCannotPreview}</p>
          <button type="button" onClick={() => openFileWithSystem(artifact.path)}>
            {PREVIEW_TEXTS.openInFontViewer}
          </button>
        </div>
      );
    case 'document-without-path':
      return <PreviewCard icon="document" name={artifact.name} message={PREVIEW_TEXTS.documentWithoutPath} />;
    default:
      return (
        <div className="preview-card">
          <p>{PREVIEW_TEXTS.notAvailable}</p>
          <p className="muted">{PREVIEW_TEXTS.switchToCode}</p>
        </div>
      );
  }
}
