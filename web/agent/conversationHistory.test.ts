import { describe, expect, it } from 'vitest';
import { buildConversationHistory, truncate } from './conversationHistory';
import type { AgentMessage } from './events';

describe('buildConversationHistory', () => {
  it('puts the prompt first and folds the agent work between user turns', () => {
    const messages: AgentMessage[] = [
      { type: 'user', content: 'write a report' },
      { type: 'text', content: 'Working on it' },
      { type: 'tool_use', name: 'Write', input: { file_path: '/x/a.md' } },
      { type: 'tool_result', output: 'ok' },
      { type: 'tool_use', input: {} },
      { type: 'tool_result', output: '' },
      { type: 'result', subtype: 'success' },
      { type: 'plan', plan: { id: 'p', goal: 'g', steps: [] } },
      {
        type: 'user',
        content: 'more',
        attachments: [
          { id: '1', type: 'image', name: 'a.png', data: '', path: '/s/a.png', mimeType: 'image/png' },
          { id: '2', type: 'file', name: 'b.pdf', data: '', path: '/s/b.pdf', mimeType: '' },
        ],
      },
    ];
    expect(buildConversationHistory('write a report', messages)).toEqual([
      { role: 'user', content: 'write a report' },
      { role: 'user', content: 'write a report' },
      {
        role: 'assistant',
        content:
          'Working on it\n[Tool Write called with input]\n{\n  "file_path": "/x/a.md"\n}\n[Tool result]\nok\n[Tool UnknownTool called]\n[Tool result received with no output]',
      },
      { role: 'user', content: 'more', imagePaths: ['/s/a.png'] },
    ]);
  });

  it('cuts long texts with a marker', () => {
    expect(truncate('x'.repeat(1300), 1200)).toBe(`${'x'.repeat(1200)}... [truncated 100 chars]`);
    const [, assistant] = buildConversationHistory('', [
      { type: 'user', content: 'u' },
      { type: 'text', content: 'y'.repeat(1300) },
    ]);
    expect(assistant.content.endsWith('... [truncated 100 chars]')).toBe(true);
  });

  it.each([
    [0, 40],
    [20, 40],
    [2, 4],
  ])('with maxTurns %i keeps the last %i entries', (turns, kept) => {
    const messages: AgentMessage[] = Array.from({ length: 30 }, (_, i) => [
      { type: 'user', content: `u${i}` },
      { type: 'text', content: `a${i}` },
    ]).flat();
    const history = buildConversationHistory('start', messages, turns);
    expect(history).toHaveLength(kept);
    expect(history.at(-1)).toEqual({ role: 'assistant', content: 'a29' });
    expect(history[0].content).not.toBe('start');
  });

  it('adds the display text of an error', () => {
    const history = buildConversationHistory('', [{ type: 'error', message: 'plain failure' }]);
    expect(history).toEqual([{ role: 'assistant', content: '[Execution error]\nplain failure' }]);
  });
});
