import { renderHook } from '@testing-library/react';
import type { AgentMessage } from '../../agent/events';
import { useLastHeld } from './useLastHeld';

const text = (content: string): AgentMessage => ({ type: 'text', content });

it('keeps the conversation as last held with its end while the end is let go', () => {
  const withEnd = [text('early'), text('the document')];
  const { result, rerender } = renderHook(({ messages, holds }) => useLastHeld(messages, holds), {
    initialProps: { messages: withEnd, holds: true },
  });
  expect(result.current).toBe(withEnd);
  rerender({ messages: [text('earlier still'), text('early')], holds: false });
  expect(result.current).toBe(withEnd);
  const again = [text('early'), text('the document'), text('a reply')];
  rerender({ messages: again, holds: true });
  expect(result.current).toBe(again);
});
