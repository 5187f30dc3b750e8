// The shared shape of single choice and verdicts: each numbered question of the group with its
// badge and prompt, then one row of radio choices whose values are the stored answers.
import type { ReactNode } from 'react';
import { questionAnchor, setAnswer, setCurrentQuestion } from '../session';
import { NumberBadge } from './NumberBadge';
import type { GroupProps } from './types';

export interface RadioChoice {
  readonly value: string;
  readonly content: ReactNode;
}

interface RadioQuestionsProps extends GroupProps {
  readonly className: string;
  readonly rowClass: string;
  readonly choiceClass: string;
  readonly choices: readonly RadioChoice[];
}

export function RadioQuestions({
  group,
  answers,
  flags,
  className,
  rowClass,
  choiceClass,
  choices,
}: RadioQuestionsProps) {
  return (
    <div className={className}>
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
            <div className={rowClass} role="radiogroup" aria-label={String(number)}>
              {choices.map((choice) => (
                <label
                  key={choice.value}
                  className={choiceClass}
                  data-chosen={answer === choice.value || undefined}
                >
                  <input
                    type="radio"
                    className="q-choice-input"
                    name={`q-${number}`}
                    value={choice.value}
                    checked={answer === choice.value}
                    onChange={() => setAnswer(number, choice.value)}
                  />
                  {choice.content}
                </label>
              ))}
            </div>
          </div>
        );
      })}
    </div>
  );
}
