// Matching: the box of options, then one drop-down per question offering the keys only. Lists of
// headings (roman-numeral keys) read down one column.
import { useMessages } from '../../i18n/useMessages';
import { questionAnchor, setAnswer, setCurrentQuestion } from '../session';
import { isOneColumnBox } from './answers';
import { NumberBadge } from './NumberBadge';
import type { GroupProps } from './types';

export function Matching({ group, answers, flags }: GroupProps) {
  const { m } = useMessages();
  const options = group.options ?? [];
  return (
    <div className="q-matching">
      {options.length > 0 ? (
        <dl className={isOneColumnBox(options) ? 'q-options one-column' : 'q-options'}>
          {options.map((option) => (
            <div key={option.key} className="q-option">
              <dt>{option.key}</dt>
              <dd>{option.text}</dd>
            </div>
          ))}
        </dl>
      ) : null}
      <ul className="q-rows">
        {(group.questions ?? []).map((question, index) => {
          const number = question.number;
          if (typeof number !== 'number') return null;
          const flagged = flags.includes(number);
          const answer = answers[String(number)] ?? '';
          return (
            <li
              key={`${number}:${index}`}
              className="q-row q-item"
              data-flagged={flagged || undefined}
              onFocus={() => setCurrentQuestion(number)}
            >
              <NumberBadge numbers={[number]} flagged={flagged} />
              <span className="q-prompt">{question.prompt}</span>
              <select
                className="q-select"
                data-chosen={answer !== '' || undefined}
                {...questionAnchor(number)}
                aria-label={`${number} ${question.prompt ?? ''}`.trim()}
                value={answer}
                onChange={(event) => setAnswer(number, event.target.value)}
              >
                <option value="">{m.exam.choose}</option>
                {options.map((option) => (
                  <option key={option.key} value={option.key}>
                    {option.key}
                  </option>
                ))}
              </select>
            </li>
          );
        })}
      </ul>
    </div>
  );
}
