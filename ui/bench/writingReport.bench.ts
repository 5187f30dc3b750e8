// @vitest-environment jsdom
// The Writing report for an essay of 400 words with 25 corrections: drawing the whole report into
// a fresh element (React, the marked paragraphs, legend, issue list, rewrites), and the rules
// alone (locating the corrections and cutting the paragraphs). Prints vitest's table. Run with:
//   npx vitest bench --run bench/writingReport.bench.ts
import { createElement } from 'react';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import { bench, describe } from 'vitest';
import { en } from '../i18n/catalogues/en';
import { formatters } from '../i18n/format';
import { messagesStore } from '../i18n/messages';
import { normaliseAssessment } from '../../domain/protocol/assessment';
import { WritingReport } from '../results/WritingReport';
import { locateIssues, markedParagraphs } from '../results/writingReportView';

const WORDS =
  'people cities transport green spaces government should invest public health education although many argue that however'.split(
    ' ',
  );
const paragraphs = Array.from(
  { length: 5 },
  (_, p) =>
    Array.from({ length: 80 }, (_, i) => WORDS[(p * 13 + i * 7) % WORDS.length]).join(' ') + '.',
);
const text = paragraphs.join('\n\n');
const words = text.split(/\s+/);
const types = ['grammar', 'vocabulary', 'spelling', 'punctuation', 'style', 'coherence', 'task'];
const document = normaliseAssessment(
  {
    model: 'reference-examiner-1',
    overall: { score: 6.5, summary: 'An estimate.' },
    word_count: { count: 400, minimum: 250, ok: true },
    criteria: [
      'task_response',
      'coherence_cohesion',
      'lexical_resource',
      'grammatical_range_accuracy',
    ].map((key) => ({
      key,
      score: 6.5,
      max: 9,
      summary: 'A summary.',
      strengths: ['One strength.'],
      improvements: ['One improvement.'],
    })),
    issues: Array.from({ length: 25 }, (_, i) => ({
      quote: `${words[i * 15]} ${words[i * 15 + 1]}`,
      type: types[i % types.length],
      suggestion: 'better words',
      explanation: 'Why it is better.',
    })),
    rewrites: [
      {
        original: paragraphs[0]!.slice(0, 60),
        improved: `${paragraphs[0]!.slice(0, 50)} improved.`,
        why: 'Clearer.',
      },
    ],
    next_steps: ['Step one.', 'Step two.'],
    band_up: { target: 7, focus: 'Fewer errors.' },
  },
  0,
)!;
messagesStore.set({ lang: 'en', m: en, ...formatters('en') });

describe('Writing report, 400 words, 25 corrections', () => {
  bench('draw the whole report', () => {
    const host = window.document.createElement('div');
    const root = createRoot(host);
    flushSync(() =>
      root.render(createElement(WritingReport, { document, text, prompt: 'Discuss.', number: 2 })),
    );
    if (host.querySelectorAll('.report-mark').length === 0) throw new Error('nothing marked');
    root.unmount();
  });
  bench('locate and cut only', () => {
    markedParagraphs(text, locateIssues(text, document.issues));
  });
});
