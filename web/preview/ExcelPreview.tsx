import { useState } from 'react';
import type { Artifact } from './artifact';
import { PreviewCard } from './Cards';
import { PreviewTable } from './PreviewTable';
import { LoadedView } from './LoadedView';
import { readWorkbookInWorker } from './readWorkbookInWorker';
import { PREVIEW_KINDS, PREVIEW_TEXTS } from './texts';
import { useFileSource } from './useFileSource';
import type { Sheet } from './workbook';

function SheetTable({ sheet }: { sheet: Sheet }) {
  if (sheet.rows.length === 0) return <p className="muted preview-card">{PREVIEW_TEXTS.emptySheet}</p>;
  return (
    <>
      <PreviewTable rows={sheet.rows} numbered />
      <p className="preview-footer muted">
        {sheet.rows.length}
        {PREVIEW_TEXTS.rowsTimes} {sheet.rows[0].length}
        {PREVIEW_TEXTS.columns}
      </p>
    </>
  );
}

function Workbook({ sheets }: { sheets: Sheet[] }) {
  const [selected, setSelected] = useState(0);
  const sheet = sheets[Math.min(selected, sheets.length - 1)];
  return (
    <div className="excel-preview">
      {sheets.length > 1 && (
        <div className="preview-tabs" role="tablist">
          {sheets.map((s, i) => (
            <button key={i} type="button" role="tab" aria-selected={s === sheet} onClick={() => setSelected(i)}>
              {s.name}
            </button>
          ))}
        </div>
      )}
      <SheetTable sheet={sheet} />
    </div>
  );
}

export function ExcelPreview({ artifact }: { artifact: Artifact }) {
  const state = useFileSource(artifact, 'spreadsheet', async (bytes) => ({ value: await readWorkbookInWorker(bytes) }));
  return (
    <LoadedView artifact={artifact} kind="spreadsheet" state={state}>
      {(sheets) =>
        sheets.length === 0 ? (
          <PreviewCard
            name={artifact.name}
            message={PREVIEW_TEXTS.noData}
            button={PREVIEW_KINDS.spreadsheet.openButton}
            path={artifact.path}
          />
        ) : (
          <Workbook sheets={sheets} />
        )
      }
    </LoadedView>
  );
}
