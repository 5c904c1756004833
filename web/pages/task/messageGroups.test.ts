import { describe, expect, it } from 'vitest';
import type { AgentMessage } from '../../agent/events';
import { groupMessages, type DisplayItem } from './messageGroups';

const text = (content: string): AgentMessage => ({ type: 'text', content });
const use = (name: string): AgentMessage => ({ type: 'tool_use', name, input: {} });
const result = (output: string): AgentMessage => ({ type: 'tool_result', output });

/** A compact picture of the display: items by type and content, groups by title and tools. */
function shape(items: DisplayItem[]) {
  return items.map((i) =>
    i.kind === 'item'
      ? `${i.message.type}:${i.message.content ?? i.message.subtype ?? ''}`
      : `group:${i.title}[${i.tools.map((t) => `${t.use.name}=${t.result?.output ?? '-'}`).join(',')}]${i.completed ? '✓' : '…'}${i.summary ? `{${i.summary}}` : ''}`,
  );
}

describe('groupMessages', () => {
  it('turns a short text before tool uses into the group title, pairing results by order', () => {
    const messages = [
      { type: 'user', content: 'go' },
      text('Writing files'),
      use('Write'),
      use('Bash'),
      result('r1'),
      result('r2'),
      text('All done. The report is ready and saved.'),
    ];
    expect(shape(groupMessages(messages, false))).toEqual([
      'user:go',
      'group:Writing files[Write=r1,Bash=r2]✓{Writing files}',
      'text:All done. The report is ready and saved.',
    ]);
  });

  it('keeps a long or multi-line text as its own item before a default group', () => {
    const long = 'x'.repeat(61);
    expect(shape(groupMessages([text(long), use('Read'), result('a')], false))).toEqual([
      `text:${long}`,
      'group:执行任务[Read=a]✓',
    ]);
    expect(shape(groupMessages([text('a\nb'), use('Read')], true))).toEqual(['text:a\nb', 'group:执行任务[Read=-]…']);
  });

  it('shows one of two identical texts, hides plan echoes and keeps only the last plan and result', () => {
    const plan = (goal: string): AgentMessage => ({ type: 'plan', plan: { id: goal, goal, steps: [] } });
    const messages = [
      plan('first'),
      text('Same'),
      text('Same'),
      text('{"type":"plan","x":1}'),
      plan('second'),
      { type: 'result', subtype: 'error_max_turns' },
      { type: 'result', subtype: 'success' },
    ];
    const items = groupMessages(messages, false);
    expect(shape(items)).toEqual(['text:Same', 'plan:', 'result:success']);
    expect(items[1].kind === 'item' && items[1].message.plan?.goal).toBe('second');
  });

  it('closes a group with tools at the next text, completed even while the run goes on', () => {
    expect(shape(groupMessages([use('Glob'), text('Found them'), use('Read')], true))).toEqual([
      'group:执行任务[Glob=-]✓',
      'group:Found them[Read=-]…{Found them}',
    ]);
  });
});
