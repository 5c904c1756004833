import type { Question } from '../../agent/events';

export interface QuestionAnswerState {
  chosen: string[];
  other: string;
  otherOpen: boolean;
}

/** The answers by question text: chosen labels joined by ", ", then the other text; unanswered left out. */
export function answersOf(questions: Question[], state: QuestionAnswerState[]): Record<string, string> {
  const answers: Record<string, string> = {};
  questions.forEach((q, i) => {
    const parts = [...state[i].chosen];
    if (state[i].other.trim()) parts.push(state[i].other.trim());
    if (parts.length > 0) answers[q.question] = parts.join(', ');
  });
  return answers;
}
