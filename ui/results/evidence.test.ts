import { describe, expect, test } from 'vitest';
import type { Transcript } from '../../domain/package/types';
import { practiceTest } from '../practice/builtin/catalogue';
import { answerKey } from '../../domain/package/answerKey';
import { passageParagraphs } from '../../domain/package/context';
import { reviewLookup } from '../../domain/package/views';
import { paragraphKey } from '../exam/reading/spans';
import type { ReadingSection } from '../../domain/package/types';
import { evidenceQuotes, locateEvidence, reviewPieces, transcriptPlace } from './evidence';

describe('quoted evidence', () => {
  test.each([
    [
      'one quotation',
      'Paragraph 2: “Shepherds were the first to find a use for it”.',
      [['Shepherds were the first to find a use for it']],
    ],
    [
      'closing punctuation inside the marks is dropped',
      'She spells it: “T-H-O-R-N-B-U-R-Y.”',
      [['T-H-O-R-N-B-U-R-Y']],
    ],
    [
      'an ellipsis cuts the quotation',
      '“the government asked Conté … to find an alternative”',
      [['the government asked Conté', 'to find an alternative']],
    ],
    ['two quotations', '“first” and later “second one”', [['first'], ['second one']]],
    ['no quotation', 'The passage never says so.', []],
    ['nothing at all', undefined, []],
  ])('%s', (_name, explanation, quotes) => expect(evidenceQuotes(explanation)).toEqual(quotes));
});

describe('locating evidence in a passage', () => {
  const paragraphs = [
    { key: 'r0:0', text: 'A storm brought down trees. Shepherds marked their sheep.' },
    {
      key: 'r0:1',
      text: 'In 1795 the government asked Conté, a scientist, to find an alternative to it.',
    },
  ];
  test.each([
    [
      'the first paragraph that holds it',
      '“Shepherds marked their sheep.”',
      { key: 'r0:0', start: 28, end: 56 },
    ],
    [
      'from the first piece to the last one',
      '“the government asked Conté … to find an alternative”',
      { key: 'r0:1', start: 8, end: 71 },
    ],
    ['not there', '“a pencil factory”', null],
  ])('%s', (_name, explanation, span) =>
    expect(locateEvidence(paragraphs, explanation)).toEqual(span),
  );
});

test('every Reading explanation of the built-in tests points at its passage', async () => {
  for (const id of ['academic-1', 'general-1']) {
    const entry = practiceTest(id);
    if (!entry) continue;
    const reading = (await entry.load()).reading as ReadingSection;
    const lookup = reviewLookup('reading', reading);
    const paragraphs = reading.passages.flatMap((passage, block) =>
      passageParagraphs(passage.text).map((p, i) => ({
        key: paragraphKey(block, i),
        text: p.text,
      })),
    );
    const missing = [...answerKey('reading', reading).keys()].filter(
      (n) => locateEvidence(paragraphs, lookup.get(n)?.explanation) === null,
    );
    // Every question whose explanation quotes the passage is found in it.
    const quoting = [...answerKey('reading', reading).keys()].filter(
      (n) => evidenceQuotes(lookup.get(n)?.explanation).length > 0,
    );
    expect({ id, missing: missing.filter((n) => quoting.includes(n)) }).toEqual({
      id,
      missing: [],
    });
  }
});

test('the transcript line that answers a Listening question', () => {
  const transcript: Transcript = {
    parts: [
      {
        number: 1,
        title: 'A',
        seconds: 1,
        speakers: {},
        lines: [
          { speaker: 'A', text: 'Can you spell it?', at: 0 },
          { speaker: 'B', text: 'Yes: T-H-O-R-N-B-U-R-Y.', at: 2 },
        ],
      },
      {
        number: 2,
        title: 'B',
        seconds: 1,
        speakers: {},
        lines: [{ speaker: 'C', text: 'The café is by the old boathouse.', at: 0 }],
      },
    ],
  };
  expect(transcriptPlace(transcript, 'She spells it: “T-H-O-R-N-B-U-R-Y.”')).toEqual({
    part: 1,
    line: 1,
  });
  expect(transcriptPlace(transcript, '“The café is by the old boathouse”')).toEqual({
    part: 2,
    line: 0,
  });
  expect(transcriptPlace(transcript, '“nowhere”')).toBeNull();
  expect(transcriptPlace(null, '“The café”')).toBeNull();
});

describe('pieces of a reviewed paragraph', () => {
  const text = 'one two three four five';
  const mark = (start: number, end: number, note?: string) => ({
    id: `${start}`,
    start,
    end,
    ...(note ? { note } : {}),
  });
  test('highlights and evidence cut the text at every edge, both shown', () => {
    const pieces = reviewPieces(text, [mark(4, 13, 'why')], { start: 8, end: 18 });
    expect(pieces.map((p) => [p.text, p.highlight?.note ?? null, p.evidence])).toEqual([
      ['one ', null, false],
      ['two ', 'why', false],
      ['three', 'why', true],
      [' four', null, true],
      [' five', null, false],
    ]);
    expect(pieces.map((p) => p.text).join('')).toBe(text);
  });
  test('highlights past the end of a changed paragraph are cut or dropped', () => {
    const pieces = reviewPieces(text, [mark(20, 40), mark(50, 60)], null);
    expect(pieces.map((p) => [p.text, p.highlight !== null])).toEqual([
      ['one two three four f', false],
      ['ive', true],
    ]);
  });
});
