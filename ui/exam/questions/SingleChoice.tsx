// Single choice: every question of the group offers the group's options as radio rows.
import { questionAnchor, setAnswer, setCurrentQuestion } from '../session';
import { NumberBadge } from './NumberBadge';
import type { GroupProps } from './types';

export function SingleChoice({ group, answers, flags }: GroupProps) {
  const options = group.options ?? [];
  return (
    <div className="q-single">
      {(group.questions ?? []).map((question, index) => {
        const number = question.number;
        if (typeof number !== 'number') return null;
        const flagged = flags.includes(number);
        const answer = answers[String(number)] ?? '';
        return (
          <div
            key={`${number}:${index}`}
            className="q-block q-item"
            data-flagged={flagged || undefined}
            {...questionAnchor(number)}
            onFocus={() => setCurrentQuestion(number)}
          >
            <div className="q-head">
              <NumberBadge numbers={[number]} flagged={flagged} />
              <span className="q-prompt">{question.prompt}</span>
            </div>
            <div className="q-choices" role="radiogroup" aria-label={String(number)}>
              {options.map((option) => (
                <label
                  key={option.key}
                  className="q-choice"
                  data-chosen={answer === option.key || undefined}
                >
                  <input
                    type="radio"
                    className="q-choice-input"
                    name={`q-${number}`}
                    value={option.key}
                    checked={answer === option.key}
                    onChange={() => setAnswer(number, option.key)}
                  />
                  <span className="q-key round">{option.key}</span>
                  <span className="q-choice-text">{option.text}</span>
                </label>
              ))}
            </div>
          </div>
        );
      })}
    </div>
  );
}
