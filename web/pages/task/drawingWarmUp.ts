// Gets the faces of what a run brings into view ready before the first run draws them: the
// conversation's items, and the right pane, which opens by itself once the run uses files. The first
// layout of each face, size and weight the page uses asks the system's font matching for it and for
// its fallbacks: in the program's window that took 50–80 ms, paid in one frame of a stream's first
// second, where the page already has the least room. A sample of what the items and the pane show is
// laid out once, out of sight, when a new task opens, so that this happens while the page waits for
// its plan or for the user.
import katex from 'katex';
import { nextFrame } from '../../agent/frames';

/** Formulas with the maths faces and sizes agent texts use most: italic letters, scripts, large operators. */
const FORMULAS = [
  'x_i^2 + y_{n+1} = \\alpha \\cdot \\mathbb{R}',
  '\\int_0^1 \\frac{1}{2} \\sum_{n=1}^{\\infty} \\sqrt{n}\\,dx',
];

const SAMPLE_TEXT = 'Aa Zz 0.5% 样例文本';

const formula = (source: string, displayMode: boolean) =>
  katex.renderToString(source, { displayMode, throwOnError: false });

/**
 * The sample, in parts made and laid out one per frame: a user message, an agent text with everything
 * Markdown gives it (headings, emphasis, code, lists, a quote, a table), formulas inline and on their
 * own lines, a task group open on its tool rows, and the right pane's sections, open and folded,
 * with a file in them, in the classes the page's own elements carry, so that the same rules give them
 * the same faces.
 */
export function runSample(): (() => string)[] {
  const t = SAMPLE_TEXT;
  const text = (markdown: string) =>
    `<div class="message-list-item"><div class="text-message"><div><div class="markdown">${markdown}</div>` +
    `<button type="button" class="copy-button">${t}</button></div></div></div>`;
  return [
    () =>
      `<div class="message-list-item"><div class="user-message"><div class="user-bubble">${t}</div></div></div>` +
      text(
        `<p>${t} <strong>${t}</strong> <em>${t}</em> <strong><em>${t}</em></strong> <code>${t}</code> <a>${t}</a></p>`,
      ),
    () =>
      text(
        `<h1>${t}</h1><h2>${t}</h2><h3>${t}</h3><h4>${t}</h4><ul><li>${t}</li></ul><ol><li>${t}</li></ol>` +
          `<blockquote><p>${t}</p></blockquote><div class="table-scroll"><table><thead><tr><th>${t}</th></tr></thead>` +
          `<tbody><tr><td>${t}</td></tr></tbody></table></div><pre><code>${t}</code></pre>`,
      ),
    () => text(`<p>${t} ${formula(FORMULAS[0], false)}</p>`),
    () => text(formula(FORMULAS[1], true)),
    () => {
      const row =
        `<li class="tool-row" data-status="success"><button type="button" class="tool-row-button">` +
        `<span class="status-dot"></span><span class="tool-name">${t}</span><span class="badge">${t}</span>` +
        `<span class="tool-argument">(${t})</span><div class="tool-summary">└ ${t}</div></button></li>`;
      return (
        `<div class="message-list-item"><section class="task-group"><h4><span class="check">✓</span> ${t}</h4>` +
        `<button type="button" class="link-button">${t}</button>` +
        `<div class="group-body"><ul class="tool-rows">${row}</ul></div></section></div>`
      );
    },
    () => {
      const section = (open: boolean, body: string) =>
        `<section class="pane-section"><h3>` +
        `<button type="button" class="pane-section-toggle" aria-expanded="${open}">${t}</button></h3>${body}</section>`;
      const file = `<li class="file-entry"><button type="button" class="link-button file-name">${t}</button></li>`;
      const folded = section(false, '');
      const body = `<div class="pane-section-body">${folded}<p class="muted">${t}</p><ul>${file}</ul></div>`;
      return `<aside class="right-pane">${section(true, body)}</aside>`;
    },
  ];
}

/** Lays one part of the sample out, hidden from sight and from screen readers, and takes it away again. */
function drawSamplePart(part: string, doc: Document): void {
  const host = doc.createElement('div');
  host.className = 'drawing-warm-up';
  host.setAttribute('aria-hidden', 'true');
  host.innerHTML = `<div class="message-list">${part}</div>`;
  doc.body.append(host);
  // Reading a size lays the page out now, the sample's text with it.
  host.getBoundingClientRect();
  host.remove();
}

/**
 * Draws the sample once the faces being loaded (the maths faces among them) have arrived, a part at
 * each of the page's next frames, so that no frame holds all of it.
 */
export async function warmUpDrawing(doc: Document = document, turn: () => Promise<void> = nextFrame): Promise<void> {
  try {
    await doc.fonts?.ready;
    for (const part of runSample()) {
      await turn();
      drawSamplePart(part(), doc);
    }
  } catch {
    // Only a warm-up: the conversation draws the same without it.
  }
}

let drawing: Promise<void> | null = null;

/** The warm-up, once per page: the faces stay ready for every later run. */
export function warmUpDrawingOnce(): Promise<void> {
  drawing ??= warmUpDrawing();
  return drawing;
}
