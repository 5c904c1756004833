// Finds the complete revised document of a document-edit task in the agent's answers: the latest
// fenced Markdown block that holds more than one line or a front-matter block.
import type { AgentMessage } from '../../agent/events';

interface FencedBlock {
  info: string;
  content: string;
}

const FENCE = /^ {0,3}(`{3,})[ \t]*([^`]*?)[ \t]*$/;
const DOCUMENT_INFO = new Set(['', 'md', 'markdown']);

/**
 * The closed fenced blocks of a text, in order. A fence line with an info string inside a block opens
 * a nested block, which a bare fence line closes; a bare fence line at least as long as the opening one
 * closes the outer block, so a document that shows code blocks of its own comes out whole. A block
 * still open at the end of the text is incomplete and left out.
 */
function fencedBlocks(text: string): FencedBlock[] {
  const blocks: FencedBlock[] = [];
  const lines = text.split(/\r?\n/);
  let open: { info: string; start: number; fences: number[] } | null = null;
  lines.forEach((line, index) => {
    const fence = FENCE.exec(line);
    if (!open) {
      if (fence) open = { info: fence[2], start: index + 1, fences: [fence[1].length] };
      return;
    }
    if (!fence) return;
    const [, ticks, info] = fence;
    if (info) {
      open.fences.push(ticks.length);
    } else if (ticks.length >= open.fences[open.fences.length - 1]) {
      open.fences.pop();
      if (open.fences.length === 0) {
        blocks.push({ info: open.info, content: lines.slice(open.start, index).join('\n') });
        open = null;
      }
    }
  });
  return blocks;
}

function isDocument(content: string): boolean {
  const trimmed = content.trim();
  return trimmed.includes('\n') || trimmed.startsWith('---');
}

/** The candidate document (trimmed), looking through the text messages and their blocks from the last backwards. */
export function findDocumentCandidate(messages: AgentMessage[]): string | null {
  for (let i = messages.length - 1; i >= 0; i--) {
    const message = messages[i];
    if (message.type !== 'text' || !message.content) continue;
    const blocks = fencedBlocks(message.content).filter((block) => DOCUMENT_INFO.has(block.info));
    for (let j = blocks.length - 1; j >= 0; j--) {
      if (isDocument(blocks[j].content)) return blocks[j].content.trim();
    }
  }
  return null;
}
