import { render } from '@testing-library/react';
import { useLayoutEffect, useRef } from 'react';
import { LanguageProvider } from '../../settings/LanguageProvider';
import type { TaskGroup } from './messageGroups';
import { TaskGroupView } from './TaskGroupView';

const group = (completed: boolean): TaskGroup => ({
  kind: 'group',
  title: 'Reading the sources',
  summary: 'Reading the sources',
  texts: [],
  tools: [{ use: { type: 'tool_use', id: 't1', name: 'Read', input: { file_path: '/tmp/a.md' } } as never }],
  completed,
});

const isOpen = (element: Element | null) => (element?.querySelector('.group-body') ? 'open' : 'closed');

/** Notes whether the group's first drawing showed it open (its steps drawn) or closed. */
function FirstDrawing({ completed, isRunning, seen }: { completed: boolean; isRunning: boolean; seen: string[] }) {
  const box = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    seen.push(isOpen(box.current));
  }, [seen]);
  return (
    <div ref={box}>
      <TaskGroupView group={group(completed)} isRunning={isRunning} />
    </div>
  );
}

describe('TaskGroupView', () => {
  it.each([
    { name: 'a group under way', completed: false, isRunning: true, first: 'open' },
    // The conversation's list measures an item at its first drawing: a completed group drawn open and
    // then closed moved the items below it while the user scrolled up through a run.
    { name: 'a completed group drawn while the task runs', completed: true, isRunning: true, first: 'closed' },
    { name: 'a completed group of a finished task', completed: true, isRunning: false, first: 'closed' },
  ])('$name is $first from its first drawing', ({ completed, isRunning, first }) => {
    const seen: string[] = [];
    render(<FirstDrawing completed={completed} isRunning={isRunning} seen={seen} />, { wrapper: LanguageProvider });
    expect(seen[0]).toBe(first);
  });

  it('closes when the group completes', () => {
    const { container, rerender } = render(<TaskGroupView group={group(false)} isRunning />, {
      wrapper: LanguageProvider,
    });
    expect(isOpen(container)).toBe('open');
    rerender(<TaskGroupView group={group(true)} isRunning />);
    expect(isOpen(container)).toBe('closed');
  });
});
