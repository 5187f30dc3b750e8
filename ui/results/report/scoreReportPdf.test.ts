// The score report read back from real PDF files with poppler: the texts as pdftotext finds
// them, the embedded faces, the document properties, and the geometry of page 1 by pixels.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { inflateSync } from 'node:zlib';
import { beforeAll, describe, expect, test } from 'vitest';
import { en } from '../../i18n/catalogues/en';
import type { CentreLink } from '../../centre/reach';
import { fmt, formatters, roomTime } from '../../i18n/format';
import type { Language } from '../../i18n/preferences';
import { practice } from '../../library/fixtures';
import { practiceSummary } from '../../library/summary';
import type { AttemptSummary, PracticeAttempt } from '../../library/types';
import type { MarkedQuestion } from '../../../domain/scoring/marking';
import { renderReport, type ReportEnvironment } from './build';
import {
  CATALOGUES,
  contentOf,
  environment,
  fullSummary,
  LISTENING_QUESTIONS,
  NOW,
  READING_QUESTIONS,
} from './reportFixtures';

const folder = mkdtempSync(join(tmpdir(), 'score-report-'));
const shots = process.env.KESTRELON_SHOTS_DIR;
if (shots) mkdirSync(shots, { recursive: true });

const run = (command: string, args: string[]) =>
  execFileSync(command, args, { encoding: 'utf8', maxBuffer: 1 << 26 });

/** Runs of white space (the no-break ones too) as one space, as pdftotext's layout varies. */
const squeeze = (text: string) => text.replace(/[\s\u00a0\u202f]+/g, ' ').trim();

/** A catalogue text as the report draws it: U+02BB in the Latin faces is drawn as U+2018. */
const drawn = (text: string) => squeeze(text.replace(/\u02bb/g, '\u2018'));

const escape = (text: string) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

class Pdf {
  constructor(readonly path: string) {}

  get pages(): number {
    return Number(/Pages:\s+(\d+)/.exec(this.info())![1]);
  }

  info(): string {
    return run('pdfinfo', [this.path]);
  }

  fonts(): string[] {
    return run('pdffonts', [this.path])
      .split('\n')
      .slice(2)
      .filter((l) => l.trim() !== '');
  }

  /** The layout text of one page, or of all. */
  text(page?: number): string {
    const range = page !== undefined ? ['-f', String(page), '-l', String(page)] : [];
    return run('pdftotext', ['-layout', ...range, this.path, '-']);
  }

  /** Page 1..n at 72 dpi: one pixel per point. */
  render(page: number): Image {
    const prefix = `${this.path.slice(0, -4)}-p${page}`;
    run('pdftoppm', [
      '-r',
      '72',
      '-png',
      '-f',
      String(page),
      '-l',
      String(page),
      '-singlefile',
      this.path,
      prefix,
    ]);
    return decodePng(readFileSync(`${prefix}.png`));
  }
}

async function report(name: string, summary: AttemptSummary, env: ReportEnvironment): Promise<Pdf> {
  const bytes = await renderReport(summary, contentOf, env);
  const path = join(folder, `${name}.pdf`);
  writeFileSync(path, bytes);
  if (shots) {
    writeFileSync(join(shots, `${name}.pdf`), bytes);
    run('pdftoppm', ['-r', '72', '-png', path, join(shots, name)]);
  }
  return new Pdf(path);
}

interface Image {
  readonly width: number;
  readonly height: number;
  pixel(x: number, y: number): [number, number, number];
}

/** pdftoppm's PNG: 8-bit RGB, not interlaced. */
function decodePng(file: Buffer): Image {
  const width = file.readUInt32BE(16);
  const height = file.readUInt32BE(20);
  expect([file[24], file[25], file[28]]).toEqual([8, 2, 0]);
  const chunks: Buffer[] = [];
  for (let at = 8; at < file.length;) {
    const length = file.readUInt32BE(at);
    const type = file.toString('ascii', at + 4, at + 8);
    if (type === 'IDAT') chunks.push(file.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(chunks));
  const stride = width * 3;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)]!;
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const left = i >= 3 ? rows[y * stride + i - 3]! : 0;
      const up = y > 0 ? rows[(y - 1) * stride + i]! : 0;
      const corner = y > 0 && i >= 3 ? rows[(y - 1) * stride + i - 3]! : 0;
      let value = line[i]!;
      if (filter === 1) value += left;
      else if (filter === 2) value += up;
      else if (filter === 3) value += Math.floor((left + up) / 2);
      else if (filter === 4) {
        const p = left + up - corner;
        const [pa, pb, pc] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - corner)];
        value += pa <= pb && pa <= pc ? left : pb <= pc ? up : corner;
      }
      rows[y * stride + i] = value & 0xff;
    }
  }
  return {
    width,
    height,
    pixel: (x, y) => {
      const at = y * stride + x * 3;
      return [rows[at]!, rows[at + 1]!, rows[at + 2]!];
    },
  };
}

const near = (pixel: readonly number[], hex: string, tolerance: number) =>
  pixel.every((v, i) => Math.abs(v - parseInt(hex.slice(1 + 2 * i, 3 + 2 * i), 16)) <= tolerance);

const OPTION_TEXT: Readonly<Record<string, string>> = {
  A: 'a guided tour',
  B: 'a museum visit',
  C: 'a boat trip',
};

/** How a cell of the answers table reads. */
const cell = (answer: string) =>
  answer === '' ? '—' : OPTION_TEXT[answer] ? `${answer} ${OPTION_TEXT[answer]}` : answer;

const LANGUAGES: Language[] = ['en', 'ru', 'uz'];

describe.each(LANGUAGES)('a full practice test in %s', (lang) => {
  const m = CATALOGUES[lang];
  const summary = fullSummary();
  let pdf: Pdf;
  let pages: number;
  let pageTexts: string[];
  let first: string;
  beforeAll(async () => {
    pdf = await report(`score-report-${lang}`, summary, environment(lang));
    pages = pdf.pages;
    pageTexts = Array.from({ length: pages }, (_, i) => pdf.text(i + 1));
    first = squeeze(pageTexts[0]!);
  });

  test('the header: title, test, candidate and centre, date and kind, the dial', () => {
    for (const text of [
      m.pdf.title,
      summary.title,
      `${m.pdf.candidate}: ${summary.candidate} · ${m.pdf.centre}: Registan Learning Centre`,
      `${m.pdf.date}: ${formatters(lang).date(summary.date, true)} · ${m.pdf.practice}`,
      `6.5 ${m.pdf.overall}`,
    ]) {
      expect(first).toContain(drawn(text));
    }
  });

  test('the descriptor and the estimate with ~CEFR B2', () => {
    expect(first).toContain(drawn(`${m.bands['6']} ${m.pdf.estimate} · ~CEFR B2`));
    // "≈" and U+02BB are in no Latin face: the line says "~", Uzbek letters take U+2018.
    expect(pdf.text()).not.toMatch(/[\u2248\u02bb]/);
  });

  test('the section table: one row per section and Speaking', () => {
    const rows: [string, string, string][] = [
      [m.sections.listening.name, '30 / 40', '7.0'],
      [m.sections.reading.name, '28 / 40', '6.5'],
      [
        m.sections.writing.name,
        `${fmt(m.exam.task, { n: 1 })}: 6.0 ${fmt(m.exam.task, { n: 2 })}: 6.0`,
        '6.0',
      ],
      [m.sections.speaking.name, m.results.speaking, '—'],
    ];
    const headings = [m.pdf.section, m.pdf.raw, m.pdf.band].map((h) => h.toLocaleUpperCase());
    expect(first).toContain(drawn(headings.join(' ')));
    const table = first.slice(first.indexOf(drawn(headings.join(' '))));
    expect(table).toMatch(new RegExp(rows.map((row) => escape(drawn(row.join(' ')))).join(' ')));
    expect(first).toContain(drawn(m.results.nextFocus.writing));
    expect(first).toContain(drawn(m.pdf.disclaimer));
  });

  test.each<[string, number, readonly MarkedQuestion[]]>([
    ['listening', 2, LISTENING_QUESTIONS],
    ['reading', 3, READING_QUESTIONS],
  ])('every %s answer has its row', (section, page, questions) => {
    const text = pageTexts[page - 1]!;
    expect(squeeze(text)).toContain(
      drawn(fmt(m.pdf.answersTitle, { section: m.sections[section as 'reading'].name })),
    );
    for (const q of questions) {
      const row = `(^|\\s)${q.number}\\s+${escape(cell(q.answer ?? ''))}\\s+${escape(cell(q.accepted[0]!))}(\\s|$)`;
      expect(text).toMatch(new RegExp(row, 'm'));
    }
  });

  test.each([
    [
      1,
      [
        ['grammar', 'The chart show'],
        ['spelling', 'rised'],
        ['vocabulary', 'in the end of'],
        ['grammar', 'peoples'],
      ],
    ],
    [
      2,
      [
        ['grammar', 'it ignore'],
        ['vocabulary', 'related with'],
        ['grammar', 'universities is'],
      ],
    ],
  ] as const)('Task %i: the corrections numbered in text order', (task, expected) => {
    const title = drawn(fmt(m.pdf.writingTitle, { n: task }));
    const start = pageTexts.findIndex((t) => squeeze(t).startsWith(title));
    const next = pageTexts.findIndex(
      (t, i) => i > start && squeeze(t).startsWith(drawn(fmt(m.pdf.writingTitle, { n: 2 }))),
    );
    const text = pageTexts.slice(start, next > start ? next : undefined).join('\n');
    const corrections = text.slice(text.lastIndexOf(drawn(m.pdf.corrections)));
    const labels = [...corrections.matchAll(/^\s*(\d+)\s+(\S+)/gm)]
      .map((match) => [Number(match[1]), match[2]])
      .filter(([, label]) =>
        Object.values(m.issues).some((l) => drawn(l).toLocaleUpperCase().startsWith(String(label))),
      );
    expect(labels).toEqual(
      expected.map(([type], i) => [i + 1, drawn(m.issues[type]).toLocaleUpperCase().split(' ')[0]]),
    );
    const quotes = [...corrections.matchAll(/“([^”]+)”/g)].map((match) => match[1]);
    expect(quotes).toEqual(expected.map(([, quote]) => quote));
    expect(corrections).not.toContain('not in the text');
  });

  test('"Page n of N" on every page', () => {
    expect(pages).toBeGreaterThanOrEqual(5);
    pageTexts.forEach((text, i) => {
      expect(squeeze(text)).toContain(drawn(fmt(m.pdf.page, { n: i + 1, total: pages })));
    });
  });

  test('faces are embedded as subsets; the Cyrillic ones only where Cyrillic is drawn', () => {
    const fonts = pdf.fonts();
    expect(fonts.length).toBeGreaterThanOrEqual(5);
    for (const line of fonts) {
      expect(line).toMatch(/^[A-Z]{6}\+\S+\s.*\byes\s+yes\s+yes\b/);
    }
    // Russian has Cyrillic letters, Uzbek the "№" of the answers table; English has neither.
    const cyrillic = fonts.some((line) => /Onest|Literata/.test(line));
    expect(cyrillic).toBe({ en: false, ru: true, uz: true }[lang]);
    expect(cyrillic).toBe(/[\u0400-\u04ff\u2116]/.test(pdf.text()));
  });

  test('document properties', () => {
    const info = pdf.info();
    expect(info).toMatch(
      new RegExp(`^Title:\\s+${escape(`${summary.title} — ${m.pdf.title}`)}$`, 'm'),
    );
    expect(info).toMatch(new RegExp(`^Subject:\\s+${escape(m.pdf.title)}$`, 'm'));
    expect(info).toMatch(/^Author:\s+Dilnoza Karimova$/m);
    expect(info).toMatch(/^Creator:\s+Kestrelon IELTS$/m);
    expect(info).toMatch(/^Producer:\s+Kestrelon IELTS \(PDFKit\)$/m);
    expect(info).toMatch(/^Page size:\s+595\.28 x 841\.89 pts \(A4\)$/m);
  });

  test('the header band and the dial sit where they should', () => {
    const image = pdf.render(1);
    // The night band: 196 points from the top, at the left where no circle reaches.
    let band = 0;
    while (near(image.pixel(20, band), '#1a1613', 6)) band++;
    expect(band).toBe(196);
    expect(near(image.pixel(20, 200), '#ffffff', 2)).toBe(true);

    // The dial's amber arc, within its 126 × 126 box whose top left is (411.28, 809.89).
    const box = { left: 411.28, top: 841.89 - 809.89, right: 537.28, bottom: 841.89 - 683.89 };
    const amber: [number, number][] = [];
    for (let y = 0; y < 196; y++) {
      for (let x = 380; x < image.width; x++) {
        if (near(image.pixel(x, y), '#f2a35e', 24)) amber.push([x, y]);
      }
    }
    expect(amber.length).toBeGreaterThan(500);
    for (const [x, y] of amber) {
      expect(x).toBeGreaterThanOrEqual(box.left);
      expect(x).toBeLessThanOrEqual(box.right);
      expect(y).toBeGreaterThanOrEqual(box.top);
      expect(y).toBeLessThanOrEqual(box.bottom);
    }
    const cx = box.left + 63;
    const cy = box.top + 63;
    const xs = amber.map(([x]) => x);
    const ys = amber.map(([, y]) => y);
    // 6.5 of 9 sweeps from 225° past straight up to 60°: it reaches the far left and the top,
    // and stops short of the right.
    expect(Math.min(...xs)).toBeCloseTo(cx - 58.5, -0.5);
    expect(Math.min(...ys)).toBeCloseTo(cy - 58.5, -0.5);
    expect(Math.max(...xs)).toBeLessThan(cx + 55 - 3);
    expect(Math.max(...xs)).toBeGreaterThan(cx + 55 * Math.sin(Math.PI / 3) - 2);
  });
});

function attempt(overrides: Partial<PracticeAttempt>): AttemptSummary {
  return practiceSummary(practice({ status: 'submitted', ...overrides }));
}

describe('reports of other tests', () => {
  test.each<[string, Partial<PracticeAttempt>, string[]]>([
    [
      'Reading alone: page 1 and the Reading answers',
      {
        sections: ['reading'],
        scores: { reading: { raw: 28, total: 40, band: 6.5, questions: READING_QUESTIONS } },
      },
      ['IELTS Academic — Score report', 'Reading: your answers'],
    ],
    [
      'Writing alone: no answers pages',
      {
        sections: ['writing'],
        writing: {
          task1: { words: 0, prompt: '', text: '', status: 'empty', band: 0 },
          task2: { words: 0, prompt: '', text: '', status: 'empty', band: 0 },
        },
      },
      ['IELTS Academic — Score report', 'Writing — Task 1', 'Writing — Task 2'],
    ],
  ])('%s', async (name, overrides, firstLines) => {
    const pdf = await report(
      `score-report-${name.split(':')[0]!.replace(/\W+/g, '-')}`,
      attempt(overrides),
      environment('en'),
    );
    expect(pdf.pages).toBe(firstLines.length);
    firstLines.forEach((line, i) => {
      const text = squeeze(pdf.text(i + 1));
      expect(i === 0 ? text.includes(line) : text.startsWith(line)).toBe(true);
    });
  });

  test('a task that was too short shows its status, its band and its text', async () => {
    const summary = attempt({
      sections: ['writing'],
      writing: {
        task1: {
          words: 12,
          prompt: 'The chart shows museum visits.',
          text: 'The chart show visitors.\n\nMore people went\nto the science museum.',
          status: 'too_short',
          band: 1,
        },
      },
    });
    const pdf = await report('score-report-too-short', summary, environment('en'));
    const text = squeeze(pdf.text(2));
    expect(text).toContain('Writing — Task 1 Status: Under 30 words — band 1 · Band 1.0');
    expect(text).toContain('The chart show visitors. More people went to the science museum.');
  });

  test('a General Training test: its own header, the Academic document title; a room code', async () => {
    const summary = {
      ...fullSummary({ variant: 'general' }),
      kind: 'room' as const,
      code: 'KL-4827',
    };
    const pdf = await report('score-report-general', summary, environment('en'));
    const first = squeeze(pdf.text(1));
    expect(first).toContain('IELTS General Training — Score report');
    expect(first).toContain('Room: KL-4827');
    expect(first).not.toContain('Practice test');
    expect(pdf.info()).toMatch(
      /^Title:\s+Academic Practice Test 1 — IELTS Academic — Score report$/m,
    );
  });

  test('a title too long for the header is cut with "…"; the document title keeps it whole', async () => {
    const title =
      'Academic Practice Test 1 for candidates preparing at the Registan Learning Centre in Samarkand';
    const pdf = await report(
      'score-report-long-title',
      fullSummary({ testTitle: title }),
      environment('en'),
    );
    const header = squeeze(pdf.text(1)).split('Candidate:')[0]!;
    const shown = /Score report (.+…)/.exec(header)![1]!;
    expect(title.startsWith(shown.slice(0, -1))).toBe(true);
    expect(shown.length).toBeLessThan(title.length);
    expect(pdf.info()).toContain(title);
  });

  test('without an overall band: "…" in the dial, the pending line, no CEFR', async () => {
    const summary = fullSummary({
      writing: {
        task1: { words: 160, prompt: '', text: 'Some text.', status: 'assessing', band: null },
      },
    });
    expect(summary.overall).toBeNull();
    const pdf = await report(
      'score-report-pending',
      summary,
      environment('en', { link: { state: 'reachable' } }),
    );
    const first = squeeze(pdf.text(1));
    expect(first).toContain('… Overall band');
    expect(first).toContain(
      'Overall band after Writing is assessed Practice estimate, Speaking not included',
    );
    expect(first).not.toContain('CEFR');
    expect(first).toMatch(/Writing Task 1: … …/);
  });

  // Page 1 and each Writing page say what every screen says: "…" only while the examiner has the
  // work, otherwise a dash and the reason.
  const SINCE = NOW - 7 * 60_000;
  const sinceText = roomTime(SINCE, NOW, 'en');
  test.each<[string, [string, string], CentreLink, string, string, string, string, string]>([
    [
      'both tasks handed in without a centre',
      ['not_assessed', 'not_assessed'],
      { state: 'not_connected' },
      '\u2014',
      en.results.noOverallNotAssessed,
      en.results.writingNotAssessed,
      `Writing ${en.results.writingNotAssessedShort} \u2014`,
      en.results.taskStatus.not_assessed,
    ],
    [
      'one too short, one without a centre',
      ['too_short', 'not_assessed'],
      { state: 'not_connected' },
      '\u2014',
      en.results.noOverallNotAssessed,
      en.results.writingNotAssessed,
      'Writing Task 1: 1.0 Task 2: \u2014 \u2014',
      en.results.taskStatus.not_assessed,
    ],
    [
      'one assessment that failed',
      ['done', 'failed'],
      { state: 'reachable' },
      '\u2014',
      en.results.noOverallFailed,
      en.results.writingFailed,
      'Writing Task 1: 6.0 Task 2: \u2014 \u2014',
      `${en.results.taskStatus.failed} ${en.errors.assessment_failed}`,
    ],
    [
      'one task with the examiner',
      ['done', 'pending'],
      { state: 'reachable' },
      '\u2026',
      en.results.pendingOverall,
      en.results.writingPending,
      'Writing Task 1: 6.0 Task 2: \u2026 \u2026',
      en.results.taskStatus.pending,
    ],
    [
      'one task waiting for a centre that does not answer',
      ['done', 'pending'],
      { state: 'unreachable', since: SINCE },
      '\u2014',
      en.results.noOverallUnreachable,
      fmt(en.results.writingUnreachable, { time: sinceText }),
      'Writing Task 1: 6.0 Task 2: \u2014 \u2014',
      fmt(en.results.taskUnreachable.pending, { time: sinceText }),
    ],
    [
      'one task stopped because the computer is not connected',
      ['done', 'assessing'],
      { state: 'not_connected' },
      '\u2014',
      en.results.noOverallDisconnected,
      en.results.writingDisconnected,
      'Writing Task 1: 6.0 Task 2: \u2014 \u2014',
      en.results.taskDisconnected,
    ],
  ])(
    'how the Writing stands: %s',
    async (name, [first, second], link, dial, heading, line, row, status) => {
      const task = (state: string, words: number) => ({
        words,
        prompt: '',
        text: 'Some text.',
        status: state as 'done',
        band: state === 'done' ? 6 : state === 'too_short' ? 1 : null,
        ...(state === 'failed' ? { error: 'assessment_failed' } : {}),
      });
      const summary = fullSummary({
        writing: { task1: task(first, 160), task2: task(second, 260) },
      });
      const pdf = await report(
        `score-report-writing-${name.replace(/\W+/g, '-')}`,
        summary,
        environment('en', { link }),
      );
      const page = squeeze(pdf.text(1));
      expect(page).toContain(`${dial} Overall band`);
      expect(page).toContain(heading);
      expect(page).toContain(squeeze(line));
      expect(page).toContain(row);
      const busy = dial === '\u2026';
      expect(page.includes(en.results.writingPending)).toBe(busy);
      // The Writing page of Task 2 gives the same status as the Writing tab.
      const pages = Array.from({ length: pdf.pages }, (_, i) => squeeze(pdf.text(i + 1)));
      const task2 = pages.find((text) => text.startsWith('Writing — Task 2'));
      expect(task2).toContain(squeeze(`Status: ${status} Some text.`));
      if (!busy) expect(pages.join(' ')).not.toContain('\u2026');
    },
  );

  test('without candidate and centre the footer holds the brand line and the page count', async () => {
    const summary = fullSummary({ candidate: '' });
    const pdf = await report(
      'score-report-anonymous',
      summary,
      environment('en', { centreName: '' }),
    );
    const last = pdf.text(pdf.pages).trimEnd().split('\n').pop()!;
    expect(squeeze(last)).toBe(`Kestrelon IELTS · Mock Room Page ${pdf.pages} of ${pdf.pages}`);
    expect(pdf.info()).toMatch(/^Author:\s+Kestrelon IELTS$/m);
  });
});
