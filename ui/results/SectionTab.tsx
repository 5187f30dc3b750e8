// A Listening or Reading tab: every question with the answer given and the answers accepted,
// filtered to all, wrong or blank, and for Listening practice the recording's transcript.
import { Icon } from '../widgets/Icon';
import { useEffect, useMemo, useRef, useState } from 'react';
import { reviewLookup } from '../../domain/package/views';
import type {
  ReadingSection,
  ReviewEntry,
  SectionContent,
  Transcript,
} from '../../domain/package/types';
import { passageParagraphs } from '../../domain/package/context';
import { paragraphKey } from '../exam/reading/spans';
import { useMessages } from '../i18n/useMessages';
import type { AttemptSummary, Highlight } from '../library/types';
import {
  locateEvidence,
  reviewPieces,
  transcriptPlace,
  type EvidenceSpan,
  type TranscriptPlace,
} from './evidence';
import type { MarkedQuestion } from '../../domain/scoring/marking';
import {
  acceptedText,
  answerText,
  filterCounts,
  filterQuestions,
  REVIEW_FILTERS,
  type ReviewFilter,
} from './review';

interface ReviewParagraph {
  readonly key: string;
  readonly letter: string | null;
  readonly text: string;
}

/** The passages' paragraphs, keyed as the exam keys the candidate's highlights. */
function readingParagraphs(content: SectionContent | null): ReviewParagraph[][] {
  const passages = (content as Partial<ReadingSection> | null)?.passages;
  if (!Array.isArray(passages)) return [];
  return passages.map((passage, block) =>
    passageParagraphs(typeof passage?.text === 'string' ? passage.text : '').map((p, i) => ({
      key: paragraphKey(block, i),
      letter: p.letter,
      text: p.text,
    })),
  );
}

export function SectionTab({
  summary,
  section,
  content,
  transcript,
  highlights = null,
}: {
  summary: AttemptSummary;
  section: 'listening' | 'reading';
  content: SectionContent | null;
  transcript: Transcript | null;
  /** The candidate's own Reading highlights and notes, as the exam kept them. */
  highlights?: Readonly<Record<string, readonly Highlight[]>> | null;
}) {
  const { m } = useMessages();
  const entry = summary.sections.find((s) => s.section === section);
  const questions = entry?.questions;
  const lookup = useMemo(() => reviewLookup(section, content), [section, content]);
  const passages = useMemo(
    () => (section === 'reading' ? readingParagraphs(content) : []),
    [section, content],
  );
  const [passageOpen, setPassageOpen] = useState(false);
  const [evidence, setEvidence] = useState<EvidenceSpan | null>(null);
  const [heard, setHeard] = useState<TranscriptPlace | null>(null);
  const flat = useMemo(() => passages.flat(), [passages]);

  const find =
    section === 'reading' && flat.length > 0
      ? (explanation: string | undefined) => {
          const span = locateEvidence(flat, explanation);
          return span
            ? () => {
                setEvidence(span);
                setPassageOpen(true);
              }
            : null;
        }
      : section === 'listening' && transcript !== null
        ? (explanation: string | undefined) => {
            const place = transcriptPlace(transcript, explanation);
            return place ? () => setHeard(place) : null;
          }
        : null;

  const review = Array.isArray(questions) ? (
    <AnswerReview
      questions={questions}
      lookup={lookup}
      explain={summary.kind === 'practice'}
      find={summary.kind === 'practice' ? find : null}
      findLabel={section === 'reading' ? m.results.findInPassage : m.results.findInTranscript}
      toolbar={
        passages.length > 0 ? (
          <button
            type="button"
            className="button results-passage-toggle"
            aria-expanded={passageOpen}
            onClick={() => setPassageOpen(!passageOpen)}
          >
            <Icon name="bookOpen" size={16} />
            {passageOpen ? m.results.hidePassage : m.results.showPassage}
          </button>
        ) : null
      }
    />
  ) : (
    <p className="card-body">{m.results.notIncluded}</p>
  );
  return (
    <div className="results-section" data-section={section}>
      {passageOpen && passages.length > 0 ? (
        <div className="results-with-passage">
          <PassageCard passages={passages} highlights={highlights ?? {}} evidence={evidence} />
          {review}
        </div>
      ) : (
        review
      )}
      {transcript !== null ? <TranscriptCard transcript={transcript} heard={heard} /> : null}
    </div>
  );
}

/** The passages as the candidate read them: their highlights and notes, and the answer's place. */
function PassageCard({
  passages,
  highlights,
  evidence,
}: {
  passages: readonly ReviewParagraph[][];
  highlights: Readonly<Record<string, readonly Highlight[]>>;
  evidence: EvidenceSpan | null;
}) {
  const { m, fmt } = useMessages();
  const blockOf = (key: string) => Number(/^r(\d+):/.exec(key)?.[1] ?? 0);
  // The passage chosen by its tab, until the review asks for another answer's place.
  const [choice, setChoice] = useState<{ for: EvidenceSpan | null; block: number }>({
    for: evidence,
    block: evidence ? blockOf(evidence.key) : 0,
  });
  const block =
    choice.for === evidence ? choice.block : evidence ? blockOf(evidence.key) : choice.block;
  const setBlock = (next: number) => setChoice({ for: evidence, block: next });
  const marked = useRef<HTMLElement>(null);
  useEffect(() => {
    marked.current?.scrollIntoView?.({ block: 'center' });
  }, [evidence, block]);
  const paragraphs = passages[block] ?? [];
  return (
    <div className="card results-passage">
      <div className="results-passage-tabs" role="tablist">
        {passages.map((_, index) => (
          <button
            key={index}
            type="button"
            role="tab"
            aria-selected={index === block}
            className="results-passage-tab"
            onClick={() => setBlock(index)}
          >
            {fmt(m.exam.passage, { n: index + 1 })}
          </button>
        ))}
      </div>
      <div className="results-passage-text">
        {paragraphs.map((paragraph) => {
          const here = evidence?.key === paragraph.key ? evidence : null;
          return (
            <p key={paragraph.key} data-paragraph={paragraph.key}>
              {paragraph.letter ? (
                <strong className="results-passage-letter">{paragraph.letter}</strong>
              ) : null}
              {reviewPieces(paragraph.text, highlights[paragraph.key] ?? [], here).map((piece) => {
                const classes = [
                  piece.highlight ? 'review-highlight' : '',
                  piece.evidence ? 'review-evidence' : '',
                ]
                  .filter(Boolean)
                  .join(' ');
                const note =
                  piece.highlight?.note &&
                  piece.start + piece.text.length >=
                    Math.min(piece.highlight.end, paragraph.text.length)
                    ? piece.highlight.note
                    : null;
                const isFirstEvidence =
                  piece.evidence && here !== null && piece.start <= here.start;
                return (
                  <span key={piece.start}>
                    <span
                      className={classes || undefined}
                      ref={isFirstEvidence ? marked : undefined}
                      title={piece.evidence ? m.results.evidenceMark : undefined}
                    >
                      {piece.text}
                    </span>
                    {note ? (
                      <span className="review-note" title={m.results.passageNote}>
                        <Icon name="pen" size={12} />
                        {note}
                      </span>
                    ) : null}
                  </span>
                );
              })}
            </p>
          );
        })}
      </div>
    </div>
  );
}
function AnswerReview({
  questions,
  lookup,
  explain,
  find,
  findLabel,
  toolbar,
}: {
  questions: readonly MarkedQuestion[];
  lookup: Map<number, ReviewEntry>;
  explain: boolean;
  /** Gives the action that shows where an explanation's quotation is, or null when it is nowhere. */
  find: ((explanation: string | undefined) => (() => void) | null) | null;
  findLabel: string;
  toolbar: React.ReactNode;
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
      {toolbar}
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
                  {(() => {
                    const show = find?.(review?.explanation);
                    return show ? (
                      <button type="button" className="link-button results-find" onClick={show}>
                        {findLabel}
                      </button>
                    ) : null;
                  })()}
                </td>
                <td className="results-yours" data-label={m.results.colYours}>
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
                <td className="results-accepted" data-label={m.results.colCorrect}>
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

function TranscriptCard({
  transcript,
  heard,
}: {
  transcript: Transcript;
  /** The line a review row asked for: its part opens and the line is marked. */
  heard: TranscriptPlace | null;
}) {
  const { m, fmt } = useMessages();
  // The part opened by its toggle, until the review asks for another line.
  const [choice, setChoice] = useState<{ for: TranscriptPlace | null; open: number | null }>({
    for: heard,
    open: heard?.part ?? null,
  });
  const open = choice.for === heard ? choice.open : (heard?.part ?? null);
  const setOpen = (part: number | null) => setChoice({ for: heard, open: part });
  const marked = useRef<HTMLDivElement>(null);
  useEffect(() => {
    marked.current?.scrollIntoView?.({ block: 'center' });
  }, [heard, open]);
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
                {part.lines.map((line, index) => {
                  const here = heard?.part === part.number && heard.line === index;
                  return (
                    <div
                      key={index}
                      className={here ? 'review-evidence-line' : undefined}
                      ref={here ? marked : undefined}
                    >
                      <dt>{line.speaker}</dt>
                      <dd>{line.text}</dd>
                    </div>
                  );
                })}
              </dl>
            ) : null}
          </div>
        );
      })}
    </div>
  );
}
