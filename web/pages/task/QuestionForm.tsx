import { useState } from 'react';
import type { PendingQuestion } from '../../agent/events';
import { useLanguage } from '../../i18n/useLanguage';
import { answersOf, type QuestionAnswerState } from './questionAnswers';

export function QuestionForm({
  pending,
  onSubmit,
}: {
  pending: PendingQuestion;
  onSubmit: (id: string, answers: Record<string, string>) => void;
}) {
  const { t } = useLanguage();
  const texts = t.common.questionInput;
  const [state, setState] = useState<QuestionAnswerState[]>(() =>
    pending.questions.map(() => ({ chosen: [], other: '', otherOpen: false })),
  );
  const update = (i: number, change: Partial<QuestionAnswerState>) =>
    setState((list) => list.map((s, j) => (j === i ? { ...s, ...change } : s)));
  const answers = answersOf(pending.questions, state);
  return (
    <form
      className="question-form"
      onSubmit={(e) => {
        e.preventDefault();
        onSubmit(pending.id, answers);
      }}
    >
      <h3>{texts.needsInput}</h3>
      {pending.questions.map((q, i) => (
        <fieldset key={i}>
          {q.header && <span className="badge">{q.header}</span>}
          <legend>{q.question}</legend>
          {q.options.map((o) => {
            const chosen = state[i].chosen.includes(o.label);
            const toggle = () =>
              update(i, {
                chosen: q.multiSelect
                  ? chosen
                    ? state[i].chosen.filter((c) => c !== o.label)
                    : [...state[i].chosen, o.label]
                  : [o.label],
              });
            return (
              <button key={o.label} type="button" className="option" aria-pressed={chosen} onClick={toggle}>
                <span>{o.label}</span>
                {o.description && <small>{o.description}</small>}
              </button>
            );
          })}
          <button
            type="button"
            className="option"
            aria-pressed={state[i].otherOpen}
            onClick={() => update(i, { otherOpen: !state[i].otherOpen })}
          >
            {texts.other}
          </button>
          {state[i].otherOpen && (
            <input
              className="text-input"
              aria-label={texts.customInput}
              placeholder={texts.placeholder}
              value={state[i].other}
              onChange={(e) => update(i, { other: e.target.value })}
            />
          )}
        </fieldset>
      ))}
      <button type="submit" className="button primary" disabled={Object.keys(answers).length === 0}>
        {texts.submit}
      </button>
    </form>
  );
}
