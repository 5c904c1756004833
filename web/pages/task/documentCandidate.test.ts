import type { AgentMessage } from '../../agent/events';
import { findDocumentCandidate } from './documentCandidate';

const text = (content: string): AgentMessage => ({ type: 'text', content });
const fence = (info: string, body: string, ticks = '```') => `${ticks}${info}\n${body}\n${ticks}`;

describe('findDocumentCandidate', () => {
  it.each<[string, AgentMessage[], string | null]>([
    ['no messages', [], null],
    ['a text without fences', [text('Here is my answer.')], null],
    ['an "md" block', [text(`Revised:\n\n${fence('md', '# Title\n\nBody')}\n\nDone.`)], '# Title\n\nBody'],
    ['a "markdown" block', [text(fence('markdown', '# A\nB'))], '# A\nB'],
    ['a block without an info string', [text(fence('', '# A\nB'))], '# A\nB'],
    ['a block of another language', [text(fence('python', 'import os\nprint(1)'))], null],
    ['a front-matter block on one line', [text(fence('md', '---'))], '---'],
    ['a front-matter document', [text(fence('md', '---\nname: x\n---\n# Body'))], '---\nname: x\n---\n# Body'],
    [
      'a one-line block after the document is skipped',
      [text(`${fence('md', '# Doc\nline')}\n\nSummary:\n${fence('md', 'Rules made explicit.')}`)],
      '# Doc\nline',
    ],
    [
      'the last of two documents in one text',
      [text(`${fence('md', '# Old\nv1')}\n${fence('md', '# New\nv2')}`)],
      '# New\nv2',
    ],
    ['surrounding blank lines are trimmed', [text(fence('md', '\n\n# A\nB\n\n'))], '# A\nB'],
    ['an unclosed block is incomplete', [text('```md\n# Cut\noff in the middle')], null],
    [
      'an unclosed block after a complete one',
      [text(`${fence('md', '# Whole\ndoc')}\n\`\`\`md\n# Cut\noff`)],
      '# Whole\ndoc',
    ],
    [
      'a document showing a code block of its own comes out whole',
      [text(fence('md', '# Doc\n\n```bash\nls -la\n```\n\nAfter the example.'))],
      '# Doc\n\n```bash\nls -la\n```\n\nAfter the example.',
    ],
    [
      'a four-backtick fence around a three-backtick example',
      [text(fence('markdown', '# Doc\n```\nplain\n```\nEnd', '````'))],
      '# Doc\n```\nplain\n```\nEnd',
    ],
    ['Windows line breaks', [text('```md\r\n# A\r\nB\r\n```')], '# A\nB'],
    [
      'the latest text message wins',
      [text(fence('md', '# First\nx')), text(fence('md', '# Second\ny'))],
      '# Second\ny',
    ],
    [
      'an earlier text when the latest has none',
      [text(fence('md', '# First\nx')), text('Anything else?')],
      '# First\nx',
    ],
    [
      'other message kinds are not searched',
      [
        text(fence('md', '# Text\nx')),
        { type: 'tool_result', output: fence('md', '# Tool\ny') },
        { type: 'user', content: fence('md', '# User\nz') },
      ],
      '# Text\nx',
    ],
  ])('%s', (_, messages, want) => {
    expect(findDocumentCandidate(messages)).toBe(want);
  });
});
