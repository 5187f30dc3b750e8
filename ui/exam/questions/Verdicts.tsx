// TRUE / FALSE / NOT GIVEN and YES / NO / NOT GIVEN: three pill-shaped radio choices whose words
// are the stored answers. The words are test material, which is always English.
import { questionAnchor, setAnswer, setCurrentQuestion } from '../session';
import { VERDICT_WORDS } from './answers';
import { NumberBadge } from './NumberBadge';
import type { GroupProps } from './types';

export function Verdicts({ group, answers, flags }: GroupProps) {
  const words = VERDICT_WORDS[group.type] ?? [];
  return (
    <div className="q-verdicts">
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
            <div className="q-pills" role="radiogroup" aria-label={String(number)}>
              {words.map((word) => (
                <label key={word} className="q-pill" data-chosen={answer === word || undefined}>
                  <input
                    type="radio"
                    className="q-choice-input"
                    name={`q-${number}`}
                    value={word}
                    checked={answer === word}
                    onChange={() => setAnswer(number, word)}
                  />
                  <span>{word}</span>
                </label>
              ))}
            </div>
          </div>
        );
      })}
    </div>
  );
}
