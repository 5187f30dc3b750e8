// A completion group: its context card with gaps in place, then a numbered line for every
// question whose gap is not in the context.
import type { ReactNode } from 'react';
import {
  parseContext,
  questionsOutsideContext,
  type ContextSegment,
} from '../../../domain/package/context';
import { setCurrentQuestion } from '../session';
import { promptAroundGap } from './answers';
import { GapField } from './GapField';
import { NumberBadge } from './NumberBadge';
import type { GroupProps } from './types';

export function Completion({ group, answers, flags }: GroupProps) {
  const lines = questionsOutsideContext(group);
  const context = typeof group.context === 'string' ? group.context : '';
  return (
    <div className="q-completion">
      {context.trim() !== '' ? (
        <ContextCard context={context} answers={answers} flags={flags} />
      ) : null}
      {lines.length > 0 ? (
        <ol className="q-lines">
          {lines.map((question) => {
            const number = question.number as number;
            const flagged = flags.includes(number);
            const { before, after } = promptAroundGap(question.prompt);
            return (
              <li
                key={number}
                className="q-line q-item"
                data-flagged={flagged || undefined}
                onFocus={() => setCurrentQuestion(number)}
              >
                <NumberBadge numbers={[number]} flagged={flagged} />
                <span className="q-line-text">
                  {before}
                  <GapField
                    number={number}
                    value={answers[String(number)] ?? ''}
                    flagged={flagged}
                    inContext={false}
                  />
                  {after}
                </span>
              </li>
            );
          })}
        </ol>
      ) : null}
    </div>
  );
}

interface ContextCardProps {
  readonly context: string;
  readonly answers: Readonly<Record<string, string>>;
  readonly flags: readonly number[];
}

function ContextCard({ context, answers, flags }: ContextCardProps) {
  const segments = (list: ContextSegment[]): ReactNode[] =>
    list.map((segment, index) =>
      segment.kind === 'text' ? (
        <span key={index}>{segment.text}</span>
      ) : (
        <GapField
          key={index}
          number={segment.number}
          value={answers[String(segment.number)] ?? ''}
          flagged={flags.includes(segment.number)}
          inContext
        />
      ),
    );
  return (
    <div className="q-context">
      {parseContext(context).map((line, index) => {
        switch (line.kind) {
          case 'title':
            return (
              <div key={index} className="q-context-title">
                {segments(line.segments)}
              </div>
            );
          case 'subheading':
            return (
              <div key={index} className="q-context-subheading">
                {segments(line.segments)}
              </div>
            );
          case 'list':
            return (
              <ul key={index} className="q-context-list">
                {line.items.map((item, at) => (
                  <li key={at}>{segments(item)}</li>
                ))}
              </ul>
            );
          case 'plain':
            return (
              <div key={index} className="q-context-line">
                {segments(line.segments)}
              </div>
            );
        }
        return null;
      })}
    </div>
  );
}
