import { useEffect, useRef, useState } from 'react';
import type { Artifact } from './artifact';
import { LoadedView } from './LoadedView';
import { drawPdfPage, openPdf, type PdfDocument } from './pdfDocument';
import { PREVIEW_KINDS, PREVIEW_TEXTS } from './texts';
import { useFileSource } from './useFileSource';

function PdfPage({ doc, number, width }: { doc: PdfDocument; number: number; width: number }) {
  const canvas = useRef<HTMLCanvasElement>(null);
  useEffect(() => {
    if (!canvas.current || width <= 0) return;
    drawPdfPage(doc, number, canvas.current, width).catch((error) => console.error(PREVIEW_KINDS.pdf.log, error));
  }, [doc, number, width]);
  return <canvas ref={canvas} className="pdf-page" aria-label={`${PREVIEW_TEXTS.pdfPage}${number}`} />;
}

function PdfPages({ doc }: { doc: PdfDocument }) {
  const box = useRef<HTMLDivElement>(null);
  const [width, setWidth] = useState(0);
  useEffect(() => {
    const element = box.current;
    if (!element) return;
    const measure = () => setWidth(Math.max(200, Math.min(element.clientWidth - 32, 1200)));
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => observer.disconnect();
  }, []);
  return (
    <div className="pdf-preview" ref={box} data-testid="pdf-preview">
      {Array.from({ length: doc.numPages }, (_, i) => (
        <PdfPage key={i} doc={doc} number={i + 1} width={width} />
      ))}
    </div>
  );
}

export function PdfPreview({ artifact }: { artifact: Artifact }) {
  const state = useFileSource(artifact, 'pdf', async (bytes) => {
    const { doc, close } = await openPdf(bytes);
    return { value: doc, release: close };
  });
  return (
    <LoadedView artifact={artifact} kind="pdf" state={state}>
      {(doc) => <PdfPages doc={doc} />}
    </LoadedView>
  );
}
