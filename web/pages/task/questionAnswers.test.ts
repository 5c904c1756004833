import { describe, expect, it } from 'vitest';
import { answersOf } from './questionAnswers';

const q = (question: string) => ({ question, options: [{ label: 'A' }, { label: 'B' }] });

describe('answersOf', () => {
  it('joins chosen labels and the other text, leaving unanswered questions out', () => {
    const answers = answersOf(
      [q('One?'), q('Two?'), q('Three?')],
      [
        { chosen: ['A', 'B'], other: ' more ', otherOpen: true },
        { chosen: [], other: '   ', otherOpen: true },
        { chosen: [], other: 'own', otherOpen: true },
      ],
    );
    expect(answers).toEqual({ 'One?': 'A, B, more', 'Three?': 'own' });
  });
});
