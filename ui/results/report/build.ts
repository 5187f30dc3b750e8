// The score report: page 1 with the header, the section table and the advice; one answers page
// per marked section; the Writing pages with the assessment and the candidate's marked text; and
// the footer on every page. Everything it reads is passed in, so that it runs without a browser.
import PDFDocument from 'pdfkit';
import { toBytes } from 'pdfkit/output';
import type { Catalogue } from '../../i18n/catalogues/en';
import { fmt, formatters } from '../../i18n/format';
import { LOCALE_TAGS, type Language } from '../../i18n/preferences';
import type { AssessmentDocument, IssueType } from '../../../domain/protocol/assessment';
import type { AttemptSummary, SectionSummary, WritingSummary } from '../../library/types';
import { taskPrompt } from '../../library/taskPrompt';
import type { Option, SectionContent, SectionKey } from '../../../domain/package/types';
import { presentedBand } from '../../library/bandScope';
import { reviewLookup } from '../../../domain/package/views';
import { bandText, cefrLevel, lowestSection } from '../../../domain/scoring/bands';
import type { MarkedQuestion } from '../../../domain/scoring/marking';
import type { CentreLink } from '../../centre/reach';
import { roomTime } from '../../i18n/format';
import {
  BAND_COMING,
  NO_BAND,
  sectionBandText,
  taskTexts,
  writingTexts,
  type StandingContext,
  type WritingTexts,
} from '../standing';
import { scopeLabel, scopeTexts } from '../scopeTexts';
import {
  criterionCells,
  markedParagraphs,
  modelLabel,
  promptShown,
  type Run,
} from '../writingReportView';
import {
  arrow,
  brandSymbol,
  COLOURS,
  CONTENT_WIDTH,
  cross,
  LEFT,
  PageComposer,
  registerFaces,
  RIGHT,
  tick,
} from './composer';
import type { FontKey, TextFont } from './fonts';
import {
  ANSWER_COLUMN_WIDTH,
  answerTable,
  fitText,
  numberedIssues,
  truncateText,
  twoLines,
  type Segment,
} from './layout';

/** Section content for the report and the review: what this computer has of each section. */
export type ContentAccessor = (section: SectionKey) => SectionContent | null;

export interface ReportEnvironment {
  readonly lang: Language;
  readonly m: Catalogue;
  /** The centre's display name; empty without a centre. */
  readonly centreName: string;
  /** What this computer knows of its centre now: how Writing waiting for it stands. */
  readonly link: CentreLink;
  /** Each face's WOFF file. */
  readonly fonts: Readonly<Record<FontKey, Uint8Array>>;
  readonly now: number;
}

export const SECTION_COLOURS: Readonly<Record<SectionKey, string>> = {
  listening: '#a86d12',
  reading: '#3d7d4c',
  writing: '#a8436a',
};

export const ISSUE_COLOURS: Readonly<Record<IssueType, string>> = {
  grammar: '#c0392b',
  vocabulary: '#b7791f',
  spelling: '#c2417a',
  punctuation: '#6f7d1f',
  style: '#a85a27',
  coherence: '#3d7d4c',
  task: '#8d4f9e',
};

const BRAND = 'Kestrelon IELTS';
const DOT = '   \u00b7   ';
const DASH = '\u2014';
const HEADER_WIDTH = 329.28;

interface Context {
  readonly page: PageComposer;
  readonly env: ReportEnvironment;
  readonly summary: AttemptSummary;
  readonly content: ContentAccessor;
  readonly upper: (text: string) => string;
}

/** The report as PDF bytes. */
export async function renderReport(
  summary: AttemptSummary,
  content: ContentAccessor,
  env: ReportEnvironment,
): Promise<Uint8Array> {
  const { m } = env;
  const doc = new PDFDocument({
    font: null,
    size: 'A4',
    margin: 0,
    lang: env.lang,
    autoFirstPage: false,
    bufferPages: true,
    info: {
      Title: `${summary.title} \u2014 ${m.pdf.title}`,
      Author: summary.candidate !== '' ? summary.candidate : BRAND,
      Subject: m.pdf.title,
      Creator: BRAND,
      Producer: `${BRAND} (PDFKit)`,
      CreationDate: new Date(env.now),
    },
  });
  const page = new PageComposer(doc, registerFaces(doc, env.fonts));
  const tag = LOCALE_TAGS[env.lang];
  const context: Context = {
    page,
    env,
    summary,
    content,
    upper: (text) => text.toLocaleUpperCase(tag),
  };

  const bytes = toBytes(doc);
  page.newPage();
  header(context);
  body(context);
  for (const key of ['listening', 'reading'] as const) {
    const section = summary.sections.find((s) => s.section === key);
    if (section?.questions && section.questions.length > 0) answersPage(context, section);
  }
  for (const entry of summary.writing) writingPages(context, entry);
  footers(context);
  doc.end();
  return bytes;
}

function sectionName(m: Catalogue, key: SectionKey): string {
  return m.sections[key].name;
}

function descriptor(m: Catalogue, band: number): string {
  const bands: Record<string, string> = m.bands;
  return bands[String(Math.floor(band))] ?? '';
}

function header({ page, env, summary }: Context): void {
  const { m } = env;
  const top = 841.89;
  page.box(0, 645.89, 595.28, top - 645.89, COLOURS.night);
  page.disc(525.28, 801.89, 130, COLOURS.spark, 0.08);
  page.disc(475.28, 731.89, 80, COLOURS.amber, 0.06);
  brandSymbol(page, 58, 807.89, 16, COLOURS.amber);
  page.draw(BRAND, 80, 794.89, 'sansBold', 9, COLOURS.cream);

  const fitted = (text: string, font: TextFont, start: number, min: number) =>
    fitText(text, font, start, HEADER_WIDTH, min, page.measure);
  const title = fitted(
    summary.variant === 'general' ? m.pdf.titleGeneral : m.pdf.title,
    'serifBold',
    24,
    16,
  );
  page.draw(title.text, 58, 753.89, 'serifBold', title.size, COLOURS.cream);
  const test = fitted(summary.title, 'serifItalic', 13.5, 10);
  page.draw(test.text, 58, 731.89, 'serifItalic', test.size, COLOURS.amber);

  const people = [
    summary.candidate !== '' ? `${m.pdf.candidate}: ${summary.candidate}` : '',
    env.centreName !== '' ? `${m.pdf.centre}: ${env.centreName}` : '',
  ].filter((part) => part !== '');
  const who = fitted(people.join(DOT), 'sans', 8.8, 7.5);
  page.draw(who.text, 58, 705.89, 'sans', who.size, COLOURS.creamMuted);
  const sitting = summary.kind === 'room' ? `${m.pdf.room}: ${summary.code ?? ''}` : m.pdf.practice;
  const when = fitted(
    `${m.pdf.date}: ${formatters(env.lang).date(summary.date, true)}${DOT}${sitting}`,
    'sans',
    8.8,
    7,
  );
  page.draw(when.text, 58, 689.89, 'sans', when.size, COLOURS.creamMuted);

  const cx = 411.28 + 63;
  const cy = 809.89 - 63;
  page.arc(cx, cy, 55, 225, 495, COLOURS.cream, 7, 0.16);
  const fraction = summary.overall !== null ? summary.overall / 9 : 0;
  if (fraction > 0.01) {
    page.arc(cx, cy, 55, 225, 225 + 270 * Math.min(1, fraction), COLOURS.amber, 7);
  }
  const waiting = writingTexts(summary, standingOf(env)).busy;
  const band =
    summary.overall !== null ? bandText(summary.overall) : waiting ? BAND_COMING : NO_BAND;
  page.drawCentred(band, cx, cy - 4, 'serifBold', band.length > 3 ? 26 : 32, COLOURS.amber);
  // A section practised alone: the band is named as that section's, not as an overall band.
  const { scope } = presentedBand(summary);
  const label = scope === 'overall' ? m.pdf.overall : scopeLabel(scope, m);
  page.drawCentred(label, cx, cy - 20, 'sans', 8, COLOURS.creamMuted);
  page.y = 611.89;
}

function standingOf(env: ReportEnvironment): StandingContext {
  return { m: env.m, link: env.link, time: (at) => roomTime(at, env.now, env.lang) };
}

/**
 * The Writing row's middle column: each task's band ("…" only while the examiner has it), or,
 * when no task has a band and nobody is marking them, why there is none.
 */
function writingMiddle(
  summary: AttemptSummary,
  standing: StandingContext,
  writing: WritingTexts,
): string {
  const { m } = standing;
  const tasks = summary.writing.map((w) => ({
    number: w.number,
    band: taskTexts(w, summary.kind, standing).band,
  }));
  const noneComing = tasks.every((t) => t.band === NO_BAND);
  if ((tasks.length === 0 || noneComing) && !writing.busy && writing.chip[1] !== 'success') {
    return writing.chip[0];
  }
  return tasks.map((t) => `${fmt(m.exam.task, { n: t.number })}: ${t.band}`).join('   ');
}

function body({ page, env, summary, upper }: Context): void {
  const { m } = env;
  const overall = summary.overall;
  const standing = standingOf(env);
  const writing = writingTexts(summary, standing);
  const scope = scopeTexts(summary, m, writing);
  page.text(
    overall !== null ? descriptor(m, overall) : scope.noBand,
    'serifBold',
    20,
    COLOURS.ink,
    {
      leading: 25,
    },
  );
  const cefr = overall !== null ? DOT + fmt(m.results.cefr, { level: cefrLevel(overall) }) : '';
  const estimate = scope.sectionNote ?? m.pdf.estimate;
  page.text((estimate + cefr).replace(/\u2248 ?/g, '~'), 'sans', 9.6, COLOURS.muted, {
    leading: 15,
  });
  // Where the Writing stands, when it is not simply assessed: with the examiner, or not assessed
  // and what to do about it.
  if (writing.line !== '') {
    page.gap(4);
    page.text(writing.line, 'sans', 9.6, SECTION_COLOURS.writing, { leading: 15 });
  }
  page.gap(18);

  page.ensure(40);
  const headings = page.y - 8;
  page.draw(upper(m.pdf.section), 58, headings, 'sansBold', 7.4, COLOURS.subtle);
  page.draw(upper(m.pdf.raw), 308, headings, 'sansBold', 7.4, COLOURS.subtle);
  page.draw(upper(m.pdf.band), 477.28, headings, 'sansBold', 7.4, COLOURS.subtle);
  page.gap(16);

  const row = (name: string, middle: string, band: string, colour: string) => {
    page.ensure(34);
    page.rule();
    const b = page.y - 22;
    page.box(58, b + 1, 7, 7, colour);
    page.draw(name, 74, b, 'sansBold', 11, COLOURS.ink);
    // A reason in place of the Writing bands may need two lines, a little smaller.
    const one = twoLines(middle, 'sans', 9.6, 153.28, page.measure);
    const lines = one.length === 1 ? one : twoLines(middle, 'sans', 8.6, 153.28, page.measure);
    if (lines.length === 1) page.draw(lines[0]!, 308, b, 'sans', 9.6, COLOURS.muted);
    else
      lines.forEach((line, i) => page.draw(line, 308, b + 5 - i * 11, 'sans', 8.6, COLOURS.muted));
    page.draw(band, 477.28, b - 2, 'serifBold', 17, colour);
    page.gap(34);
  };
  for (const section of summary.sections) {
    const key = section.section;
    let middle: string;
    if (key === 'writing') {
      middle = writingMiddle(summary, standing, writing);
    } else {
      const known = typeof section.raw === 'number' && typeof section.total === 'number';
      middle = known ? `${section.raw} / ${section.total}` : DASH;
    }
    row(sectionName(m, key), middle, sectionBandText(section, writing), SECTION_COLOURS[key]);
  }
  row(m.sections.speaking.name, m.results.speaking, DASH, COLOURS.subtle);
  page.rule();

  const lowest = lowestSection(summary);
  if (lowest !== null) {
    page.gap(26);
    page.draw(upper(m.results.nextTitle), 58, page.y - 8, 'sansBold', 7.4, COLOURS.clay);
    page.gap(14);
    page.text(m.results.nextFocus[lowest], 'serif', 11.5, COLOURS.ink, { leading: 17 });
  }
  page.gap(22);
  page.text(m.pdf.disclaimer, 'sans', 8.6, COLOURS.subtle, { leading: 12.5 });
}

/** An answer as the answers page writes it: an option's key is followed by the option's text. */
function withOption(answer: string, options: readonly Option[]): string {
  const option = options.find((o) => o.key === answer);
  return option ? `${answer} ${option.text}` : answer;
}

function answersPage({ page, env, content, upper }: Context, section: SectionSummary): void {
  const { m } = env;
  const key = section.section;
  const colour = SECTION_COLOURS[key];
  const questions: readonly MarkedQuestion[] = section.questions ?? [];
  page.newPage();
  page.text(
    fmt(m.pdf.answersTitle, { section: sectionName(m, key) }),
    'serifBold',
    17,
    COLOURS.ink,
    {
      leading: 23,
    },
  );
  const score = fmt(m.results.raw, { raw: section.raw ?? 0, total: section.total ?? 0 });
  page.text(`${score}${DOT}${m.pdf.band} ${bandText(section.band)}`, 'sans', 9.6, colour, {
    leading: 15,
  });
  page.gap(12);

  const w = ANSWER_COLUMN_WIDTH;
  const lookup = reviewLookup(key, content(key));
  const table = answerTable(questions, page.y);
  const columns = [...new Set(table.cells.map((cell) => cell.x))];
  for (const x of columns) {
    page.draw(upper(m.results.colNumber), x, table.headings, 'sansBold', 6.8, COLOURS.subtle);
    page.draw(upper(m.results.colYours), x + 30, table.headings, 'sansBold', 6.8, COLOURS.subtle);
    page.draw(
      upper(m.results.colCorrect),
      x + 30 + 0.45 * w,
      table.headings,
      'sansBold',
      6.8,
      COLOURS.subtle,
    );
  }
  for (const { question, x, rule } of table.cells) {
    page.line(x, rule, x + w, rule, COLOURS.line, 0.5);
    const e = rule - 17;
    page.draw(String(question.number), x, e, 'serifBold', 10.5, COLOURS.ink);
    if (question.correct) {
      page.icon(x + 18, e + 7.5, tick(6.5), COLOURS.success, 1.2);
    } else {
      page.icon(x + 18, e + 7, cross(6), COLOURS.wrong, 1.2);
    }
    const options = lookup.get(question.number)?.options ?? [];
    const answer = (question.answer ?? '').trim();
    const yours = answer !== '' ? withOption(answer, options) : DASH;
    page.draw(
      truncateText(yours, 'sans', 8.6, 0.45 * w - 8, page.measure),
      x + 30,
      e,
      'sans',
      8.6,
      question.correct ? COLOURS.ink : COLOURS.wrong,
    );
    const accepted = question.accepted.map((a) => withOption(a, options)).join(' / ');
    page.draw(
      truncateText(accepted, 'sansBold', 8.6, 0.55 * w - 32, page.measure),
      x + 30 + 0.45 * w,
      e,
      'sansBold',
      8.6,
      COLOURS.success,
    );
  }
  page.y = table.end;
}

function sectionHeading(page: PageComposer, title: string): void {
  page.gap(10);
  page.ensure(70);
  page.text(title, 'serifBold', 15.5, COLOURS.ink, { leading: 22 });
  page.gap(6);
}

function writingPages(context: Context, entry: WritingSummary): void {
  const { page, env } = context;
  const { m } = env;
  page.newPage();
  page.text(fmt(m.pdf.writingTitle, { n: entry.number }), 'serifBold', 17, COLOURS.ink, {
    leading: 23,
  });
  if (entry.result) {
    assessment(context, entry, entry.result);
    return;
  }
  // The same status the Writing tab gives the task, and why it ended without a band.
  const texts = taskTexts(entry, context.summary.kind, standingOf(env));
  const band = entry.band !== null ? `${DOT}${m.pdf.band} ${bandText(entry.band)}` : '';
  page.text(`${m.pdf.status}: ${texts.status}${band}`, 'sans', 10, COLOURS.muted, {
    leading: 15,
  });
  // The hints are for the screen (where to press, what to wait for); the report keeps the reason.
  if (texts.reason !== '') page.text(texts.reason, 'sans', 9.6, COLOURS.subtle, { leading: 14 });
  if (entry.text.trim() === '') return;
  page.gap(12);
  for (const paragraph of markedParagraphs(entry.text, [])) {
    page.text(paragraph.map((run) => run.text).join(''), 'serif', 10.6, COLOURS.ink, {
      leading: 16,
    });
    page.gap(6);
  }
}

function bandUpOf(document: AssessmentDocument): { target: string; focus: string } | null {
  const up = document.band_up as { target?: unknown; focus?: unknown } | null;
  const focus = typeof up?.focus === 'string' ? up.focus.trim() : '';
  if (!up || focus === '') return null;
  const target = typeof up.target === 'number' ? bandText(up.target) : String(up.target ?? '');
  return { target, focus };
}

function assessment(context: Context, entry: WritingSummary, document: AssessmentDocument): void {
  const { page, env, upper } = context;
  const { m } = env;
  const writing = SECTION_COLOURS.writing;
  const s = document.overall.band ?? document.overall.score;
  const count = document.word_count.count !== 0 ? document.word_count.count : entry.words;
  const facts = [
    `${m.pdf.band} ${bandText(s)}`,
    document.overall.label !== '' ? document.overall.label : descriptor(m, s),
    fmt(m.report.wordCountOk, { count }),
    document.model !== undefined ? modelLabel(document.model) : '',
  ].filter((part) => part !== '');
  page.text(facts.join(DOT), 'sans', 9.6, writing, { leading: 15 });
  if (document.overall.summary !== '') {
    page.gap(6);
    page.text(document.overall.summary, 'sans', 9.8, COLOURS.muted, { leading: 14.5 });
  }

  const bandUp = bandUpOf(document);
  if (bandUp) {
    page.gap(10);
    const lines = page.lineCount(
      [{ text: bandUp.focus, font: 'sans', size: 9.6, colour: '' }],
      449.28,
    );
    const h = 14 * lines + 36;
    page.ensure(h);
    page.roundedBox(58, page.y - h, CONTENT_WIDTH, h, 8, COLOURS.bandUp);
    page.gap(15);
    page.draw(
      upper(fmt(m.report.bandUp, { target: bandUp.target })),
      73,
      page.y - 7,
      'sansBold',
      7.5,
      COLOURS.clay,
    );
    page.gap(12);
    page.text(bandUp.focus, 'sans', 9.6, COLOURS.ink, { x: 73, width: 449.28, leading: 14 });
    page.gap(16);
  }

  if (document.criteria.length > 0) criteria(context, document);
  const numbered = markedText(context, entry, document);
  if (numbered.length > 0) corrections(context, document, numbered);

  if (document.next_steps.length > 0) {
    sectionHeading(page, m.report.nextTitle);
    document.next_steps.forEach((step, index) => {
      page.ensure(20);
      page.draw(`${index + 1}.`, 58, page.y - 11, 'serifBold', 10.5, COLOURS.clay);
      page.text(step, 'sans', 9.8, COLOURS.ink, { x: 76, width: 461.28, leading: 14.5 });
      page.gap(4);
    });
  }
}

function criteria({ page, env, upper }: Context, document: AssessmentDocument): void {
  const { m } = env;
  const labels: Record<string, string> = m.criteria;
  sectionHeading(page, m.report.criteriaTitle);
  for (const criterion of document.criteria) {
    page.ensure(78);
    page.rule();
    page.gap(14);
    const label = Object.hasOwn(labels, criterion.key) ? labels[criterion.key]! : criterion.name;
    page.draw(label, 58, page.y - 10, 'sansBold', 10.5, COLOURS.ink);

    const score = criterion.max === 9 ? bandText(criterion.score) : String(criterion.score);
    const outOf = ` / ${criterion.max}`;
    const outOfWidth = page.measure(outOf, 'sans', 8.5);
    const scoreWidth = page.measure(score, 'serifBold', 15);
    page.draw(score, RIGHT - outOfWidth - scoreWidth, page.y - 11, 'serifBold', 15, COLOURS.clay);
    page.draw(outOf, RIGHT - outOfWidth, page.y - 11, 'sans', 8.5, COLOURS.subtle);

    const cells = criterionCells(criterion.score, criterion.max);
    const c = cells.length;
    const cellWidth = (150 - 3 * (c - 1)) / c;
    cells.forEach((fill, k) => {
      const x = 307.28 + k * (cellWidth + 3);
      page.box(x, page.y - 11, cellWidth, 5, COLOURS.line);
      if (fill > 0) page.box(x, page.y - 11, cellWidth * fill, 5, COLOURS.spark);
    });
    page.gap(20);
    if (criterion.summary !== '') {
      page.text(criterion.summary, 'sans', 9.3, COLOURS.muted, { leading: 13.5 });
    }
    const lists = [
      {
        title: m.report.strengths,
        items: criterion.strengths,
        icon: tick(7),
        colour: COLOURS.success,
      },
      {
        title: m.report.improvements,
        items: criterion.improvements,
        icon: arrow(7),
        colour: COLOURS.clay,
      },
    ];
    for (const list of lists) {
      if (list.items.length === 0) continue;
      page.gap(5);
      page.ensure(26);
      page.draw(upper(list.title), 58, page.y - 8, 'sansBold', 7, COLOURS.subtle);
      page.gap(11);
      for (const item of list.items) {
        page.ensure(14);
        page.icon(59, page.y - 3.5, list.icon, list.colour, 1.2);
        page.text(item, 'sans', 9.2, COLOURS.ink, { x: 72, width: 465.28, leading: 13 });
      }
    }
    page.gap(8);
  }
}

/** Draws the prompt and the marked text; gives the corrections found in it, in text order. */
function markedText(
  { page, env, content }: Context,
  entry: WritingSummary,
  document: AssessmentDocument,
) {
  const { m } = env;
  sectionHeading(page, m.report.essayTitle);
  const shown = promptShown(taskPrompt(content('writing'), entry));
  if (shown !== '') {
    page.text(shown, 'serifItalic', 9.6, COLOURS.subtle, { leading: 13.5 });
    page.gap(8);
  }
  const numbered = numberedIssues(entry.text, document.issues);
  const numberOf = new Map(numbered.map((n) => [n.issue, n.number]));
  const paragraphs = markedParagraphs(
    entry.text,
    numbered.map((n) => n.span),
  );
  // A correction that crosses a paragraph break is numbered once, after its last piece.
  const lastPiece = new Map<number, Run>();
  for (const run of paragraphs.flat()) if (run.issue !== null) lastPiece.set(run.issue, run);
  for (const paragraph of paragraphs) {
    const segments: Segment[] = [];
    for (const run of paragraph) {
      if (run.issue === null) {
        segments.push({ text: run.text, font: 'serif', size: 11, colour: COLOURS.ink });
        continue;
      }
      const colour = ISSUE_COLOURS[document.issues[run.issue]!.type];
      segments.push({ text: run.text, font: 'serif', size: 11, colour: COLOURS.ink, mark: colour });
      if (lastPiece.get(run.issue) === run) {
        segments.push({
          text: String(numberOf.get(run.issue)),
          font: 'sansBold',
          size: 11,
          colour,
          superscript: true,
        });
      }
    }
    page.paragraph(segments, { leading: 17 });
    page.gap(8);
  }
  return numbered;
}

function corrections(
  { page, env, upper }: Context,
  document: AssessmentDocument,
  numbered: ReturnType<typeof numberedIssues>,
): void {
  const { m } = env;
  sectionHeading(page, m.pdf.corrections);
  for (const { number, issue: index } of numbered) {
    const issue = document.issues[index]!;
    const colour = ISSUE_COLOURS[issue.type];
    page.ensure(40);
    page.rule();
    page.gap(10);
    page.disc(65, page.y - 7.5, 7, colour, 0.16);
    page.drawCentred(String(number), 65, page.y - 10.4, 'sansBold', 8, colour);
    page.draw(upper(m.issues[issue.type]), 80, page.y - 10.4, 'sansBold', 7.4, colour);
    page.gap(3);
    page.text(`\u201c${issue.quote}\u201d`, 'serif', 10, COLOURS.muted, {
      x: 148,
      width: 389.28,
      leading: 14,
    });
    if (issue.suggestion !== '' && issue.suggestion !== issue.quote) {
      page.ensure(14);
      page.icon(148, page.y - 4, arrow(7.5), COLOURS.success, 1.1);
      page.text(issue.suggestion, 'serifBold', 10, COLOURS.success, {
        x: 162,
        width: 375.28,
        leading: 14,
      });
    }
    if (issue.explanation !== '') {
      page.text(issue.explanation, 'sans', 8.8, COLOURS.subtle, {
        x: 148,
        width: 389.28,
        leading: 12.5,
      });
    }
    page.gap(6);
  }
}

function footers({ page, env, summary }: Context): void {
  const { m } = env;
  const line = [m.pdf.generated, summary.candidate, env.centreName]
    .filter((part) => part !== '')
    .join('  \u00b7  ');
  const fitted = fitText(line, 'sans', 8, 359.28, 6.5, page.measure);
  const total = page.pages;
  for (let index = 0; index < total; index++) {
    page.doc.switchToPage(index);
    page.line(LEFT, 44, RIGHT, 44, COLOURS.line, 0.6);
    brandSymbol(page, 58, 36, 9, COLOURS.clay);
    page.draw(fitted.text, 72, 27, 'sans', fitted.size, COLOURS.subtle);
    page.drawRight(fmt(m.pdf.page, { n: index + 1, total }), RIGHT, 27, 'sans', 8, COLOURS.subtle);
  }
}
