// Multiple choice: as many keys as the question has numbers, stored in ascending order across
// them. At the limit the unchosen rows are disabled, so a further tick cannot happen.
import { useMessages } from '../../i18n/useMessages';
import { questionAnchor, setCurrentQuestion, setLetterAnswers } from '../session';
import { chosenKeys, numberLabel, toggleKey } from './answers';
import { NumberBadge } from './NumberBadge';
import type { GroupProps } from './types';

export function MultiChoice({ group, answers, flags }: GroupProps) {
  const { m, fmt } = useMessages();
  return (
    <div className="q-multi">
      {(group.questions ?? []).map((question, index) => {
        // A question without numbers has nowhere to store a choice: it is shown, but inert.
        const numbers = Array.isArray(question.numbers) ? question.numbers : [];
        const first = numbers[0];
        const options = question.options ?? group.options ?? [];
        const chosen = chosenKeys(answers, numbers);
        const full = chosen.length >= numbers.length;
        const flagged = first !== undefined && flags.includes(first);
        const tick = (key: string): void => {
          const next = toggleKey(chosen, key, numbers.length);
          if (next !== null) setLetterAnswers(numbers, next);
        };
        return (
          <div
            key={`${numbers.join('-')}:${index}`}
            className="q-block q-item"
            data-flagged={flagged || undefined}
            {...(first !== undefined ? questionAnchor(first) : {})}
            onFocus={first !== undefined ? () => setCurrentQuestion(first) : undefined}
          >
            {numbers.slice(1).map((number) => (
              <span key={number} className="q-marker" {...questionAnchor(number, true)} />
            ))}
            <div className="q-head">
              <NumberBadge numbers={numbers} flagged={flagged} />
              <span className="q-prompt">{question.prompt}</span>
            </div>
            {numbers.length > 0 ? (
              <p className="q-hint">
                {fmt(m.exam.chooseTwo, { n: numbers.length })}{' '}
                <span className="q-hint-count">
                  {fmt(m.exam.chosen, { a: chosen.length, b: numbers.length })}
                </span>
              </p>
            ) : null}
            <div className="q-choices" role="group" aria-label={numberLabel(numbers) || undefined}>
              {options.map((option) => {
                const checked = chosen.includes(option.key);
                const disabled = !checked && full;
                return (
                  <label
                    key={option.key}
                    className="q-choice"
                    data-chosen={checked || undefined}
                    data-disabled={disabled || undefined}
                  >
                    <input
                      type="checkbox"
                      className="q-choice-input"
                      value={option.key}
                      checked={checked}
                      disabled={disabled}
                      onChange={() => tick(option.key)}
                    />
                    <span className="q-key square">{option.key}</span>
                    <span className="q-choice-text">{option.text}</span>
                  </label>
                );
              })}
            </div>
          </div>
        );
      })}
    </div>
  );
}
