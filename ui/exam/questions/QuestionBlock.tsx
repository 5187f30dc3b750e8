// The question sets of one Listening part or Reading passage. Each set has its heading, the first
// group's rubric, and its groups by type; a group of an unknown type shows nothing.
import { useMessages } from '../../i18n/useMessages';
import { questionSets } from '../../../domain/package/views';
import { type QuestionGroup, type QuestionSet } from '../../../domain/package/types';
import type { QuestionBlockProps } from '../parts';
import { Completion } from './Completion';
import { Matching } from './Matching';
import { MultiChoice } from './MultiChoice';
import { SingleChoice } from './SingleChoice';
import type { GroupProps } from './types';
import { Verdicts } from './Verdicts';
import './questions.css';

export function QuestionBlock({ groups, work }: QuestionBlockProps) {
  const sets = questionSets(Array.isArray(groups) ? groups : []);
  return (
    <div className="question-sets">
      {sets.map((set, index) => (
        <QuestionSetView key={index} set={set} answers={work.answers} flags={work.flags} />
      ))}
    </div>
  );
}

interface SetProps {
  readonly set: QuestionSet;
  readonly answers: GroupProps['answers'];
  readonly flags: GroupProps['flags'];
}

function QuestionSetView({ set, answers, flags }: SetProps) {
  const { m, fmt } = useMessages();
  const { range } = set;
  const heading =
    range === null
      ? null
      : range.first === range.last
        ? fmt(m.exam.questionOne, { a: range.first })
        : fmt(m.exam.questionsRange, { a: range.first, b: range.last });
  return (
    <section className="q-set">
      {heading !== null ? <h3 className="q-set-heading">{heading}</h3> : null}
      {set.instructions !== undefined ? <Rubric text={set.instructions} /> : null}
      {set.groups.map((group, index) => (
        <GroupView key={index} group={group} answers={answers} flags={flags} />
      ))}
    </section>
  );
}

/** The rubric's first line in the full text colour, the rest muted, paragraphs kept apart. */
function Rubric({ text }: { text: string }) {
  const [first = '', ...rest] = text.trim().split(/\r\n|\r|\n/);
  const paragraphs = rest
    .join('\n')
    .split(/\n\s*\n/)
    .map((paragraph) => paragraph.trim())
    .filter((paragraph) => paragraph !== '');
  return (
    <div className="q-rubric">
      <p className="q-rubric-first">{first}</p>
      {paragraphs.map((paragraph, index) => (
        <p key={index}>{paragraph}</p>
      ))}
    </div>
  );
}

function GroupView({ group, ...rest }: GroupProps & { group: QuestionGroup }) {
  if (group === null || typeof group !== 'object') return null;
  switch (group.type) {
    case 'completion':
      return <Completion group={group} {...rest} />;
    case 'single_choice':
      return <SingleChoice group={group} {...rest} />;
    case 'multi_choice':
      return <MultiChoice group={group} {...rest} />;
    case 'matching':
      return <Matching group={group} {...rest} />;
    case 'tfng':
    case 'ynng':
      return <Verdicts group={group} {...rest} />;
    default:
      return null;
  }
}
