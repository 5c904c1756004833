// PDF files drawn page by page onto canvases with the bundled PDF reader. Its worker, character maps,
// standard fonts, colour profiles and decoders are served from the page's own assets (/pdfjs/...), and
// it never compiles code from the document: this version has no such path at all, and isEvalSupported is
// still passed as false for any version that has one.
import type { DocumentInitParameters, PDFDocumentProxy } from 'pdfjs-dist/types/src/display/api';

const ASSETS = '/pdfjs/';

export type PdfDocument = PDFDocumentProxy;

export interface OpenPdf {
  doc: PDFDocumentProxy;
  /** Ends the document and its worker. */
  close: () => void;
}

export async function openPdf(bytes: Uint8Array): Promise<OpenPdf> {
  const [pdfjs, worker] = await Promise.all([import('pdfjs-dist'), import('pdfjs-dist/build/pdf.worker.min.mjs?url')]);
  pdfjs.GlobalWorkerOptions.workerSrc = worker.default;
  const options: DocumentInitParameters & { isEvalSupported: false } = {
    data: bytes,
    isEvalSupported: false,
    cMapUrl: `${ASSETS}cmaps/`,
    cMapPacked: true,
    standardFontDataUrl: `${ASSETS}standard_fonts/`,
    wasmUrl: `${ASSETS}wasm/`,
    iccUrl: `${ASSETS}iccs/`,
    enableXfa: false,
  };
  const task = pdfjs.getDocument(options);
  return { doc: await task.promise, close: () => void task.destroy() };
}

/** Draws one page (numbered from 1) onto the canvas, scaled to `width` CSS pixels. */
export async function drawPdfPage(doc: PDFDocumentProxy, number: number, canvas: HTMLCanvasElement, width: number) {
  const page = await doc.getPage(number);
  const base = page.getViewport({ scale: 1 });
  const ratio = window.devicePixelRatio || 1;
  const viewport = page.getViewport({ scale: (width / base.width) * ratio });
  canvas.width = Math.floor(viewport.width);
  canvas.height = Math.floor(viewport.height);
  canvas.style.width = `${Math.floor(viewport.width / ratio)}px`;
  await page.render({ canvas, viewport }).promise;
}
