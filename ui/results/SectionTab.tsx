// A Listening or Reading tab: every question with the answer given and the answers accepted,
// filtered to all, wrong or blank, and for Listening practice the recording's transcript.
import { Icon } from '../widgets/Icon';
import { useState } from 'react';
import { reviewLookup } from '../package/views';
import type { ReviewEntry, SectionContent, Transcript } from '../package/types';
import { useMessages } from '../i18n/useMessages';
import type { AttemptSummary } from '../library/types';
import type { MarkedQuestion } from '../scoring/marking';
import {
  acceptedText,
  answerText,
  filterCounts,
  filterQuestions,
  REVIEW_FILTERS,
  type ReviewFilter,
} from './review';

export function SectionTab({
  summary,
  section,
  content,
  transcript,
}: {
  summary: AttemptSummary;
  section: 'listening' | 'reading';
  content: SectionContent | null;
  transcript: Transcript | null;
}) {
  const { m } = useMessages();
  const entry = summary.sections.find((s) => s.section === section);
  const questions = entry?.questions;
  return (
    <div className="results-section" data-section={section}>
      {Array.isArray(questions) ? (
        <AnswerReview
          questions={questions}
          lookup={reviewLookup(section, content)}
          explain={summary.kind === 'practice'}
        />
      ) : (
        <p className="card-body">{m.results.notIncluded}</p>
      )}
      {transcript !== null ? <TranscriptCard transcript={transcript} /> : null}
    </div>
  );
}
function AnswerReview({
  questions,
  lookup,
  explain,
}: {
  questions: readonly MarkedQuestion[];
  lookup: Map<number, ReviewEntry>;
  explain: boolean;
}) {
  const { m } = useMessages();
  const [filter, setFilter] = useState<ReviewFilter>('all');
  const counts = filterCounts(questions);
  const labels: Record<ReviewFilter, string> = {
    all: m.results.filterAll,
    wrong: m.results.filterWrong,
    blank: m.results.filterBlank,
  };
  return (
    <div className="card results-review">
      <div className="results-filter" role="group">
        {REVIEW_FILTERS.map((f) => (
          <button
            key={f}
            type="button"
            className="results-filter-button"
            aria-pressed={filter === f}
            data-filter={f}
            onClick={() => setFilter(f)}
          >
            {labels[f]}
            <span className="results-count">{counts[f]}</span>
          </button>
        ))}
      </div>
      <table className="results-table">
        <colgroup>
          <col className="results-col-number" />
          <col />
          <col className="results-col-answer" />
          <col className="results-col-answer" />
        </colgroup>
        <thead>
          <tr>
            <th scope="col">{m.results.colNumber}</th>
            <th scope="col" />
            <th scope="col">{m.results.colYours}</th>
            <th scope="col">{m.results.colCorrect}</th>
          </tr>
        </thead>
        <tbody>
          {filterQuestions(questions, filter).map((q) => {
            const review = lookup.get(q.number);
            const options = review?.options ?? [];
            const answered = typeof q.answer === 'string' && q.answer.trim() !== '';
            return (
              <tr key={q.number} className={q.correct === true ? 'right' : 'wrong'}>
                <td className="results-number">{q.number}</td>
                <td className="results-prompt">
                  {review?.prompt ?? ''}
                  {explain && review?.explanation ? (
                    <span className="results-explanation">{review.explanation}</span>
                  ) : null}
                </td>
                <td className="results-yours">
                  {q.correct === true ? (
                    <Icon name="check" size={16} strokeWidth={2} label={m.results.correct} />
                  ) : (
                    <Icon name="close" size={16} strokeWidth={2} label={m.results.wrong} />
                  )}
                  {answered ? (
                    <span>{answerText(q.answer as string, options)}</span>
                  ) : (
                    <em>{m.results.blank}</em>
                  )}
                </td>
                <td className="results-accepted">
                  {acceptedText(Array.isArray(q.accepted) ? q.accepted : [], options)}
                </td>
              </tr>
            );
          })}
        </tbody>
      </table>
    </div>
  );
}

function TranscriptCard({ transcript }: { transcript: Transcript }) {
  const { m, fmt } = useMessages();
  const [open, setOpen] = useState<number | null>(null);
  return (
    <div className="card results-transcript">
      <p className="card-title">{m.results.transcript}</p>
      {transcript.parts.map((part) => {
        const isOpen = open === part.number;
        return (
          <div key={part.number} className="results-transcript-part">
            <button
              type="button"
              className="results-transcript-toggle"
              aria-expanded={isOpen}
              onClick={() => setOpen(isOpen ? null : part.number)}
            >
              <Icon name="chevronDown" size={16} strokeWidth={2} />
              <strong>{fmt(m.exam.part, { n: part.number })}</strong>
              <span>{part.title}</span>
            </button>
            {isOpen ? (
              <dl className="results-transcript-lines">
                {part.lines.map((line, index) => (
                  <div key={index}>
                    <dt>{line.speaker}</dt>
                    <dd>{line.text}</dd>
                  </div>
                ))}
              </dl>
            ) : null}
          </div>
        );
      })}
    </div>
  );
}
