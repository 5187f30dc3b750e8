// The score report of a section practised alone, read back with poppler: its band is named as
// that section's band in the dial and under the heading, never as an overall band.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, expect, test } from 'vitest';
import { fmt } from '../../i18n/format';
import type { Language } from '../../i18n/preferences';
import { practice } from '../../library/fixtures';
import { practiceSummary } from '../../library/summary';
import type { AttemptSummary } from '../../library/types';
import type { SectionKey } from '../../../domain/package/types';
import { renderReport } from './build';
import {
  CATALOGUES,
  contentOf,
  environment,
  fullSummary,
  markedQuestions,
  TASK1_DOCUMENT,
  TASK2_DOCUMENT,
} from './reportFixtures';

const folder = mkdtempSync(join(tmpdir(), 'section-report-'));
const shots = process.env.KESTRELON_SHOTS_DIR;
if (shots) mkdirSync(shots, { recursive: true });

/** Runs of white space as one space; U+02BB is drawn as U+2018 in the Latin faces. */
const squeeze = (text: string) => text.replace(/[\s\u00a0\u202f]+/g, ' ').trim();
const drawn = (text: string) => squeeze(text.replace(/\u02bb/g, '\u2018'));

async function firstPage(name: string, summary: AttemptSummary, lang: Language): Promise<string> {
  const bytes = await renderReport(summary, contentOf, environment(lang));
  const path = join(folder, `${name}.pdf`);
  writeFileSync(path, bytes);
  if (shots) {
    writeFileSync(join(shots, `${name}.pdf`), bytes);
    execFileSync('pdftoppm', ['-r', '72', '-png', '-f', '1', '-l', '1', path, join(shots, name)]);
  }
  return squeeze(
    execFileSync('pdftotext', ['-layout', '-f', '1', '-l', '1', path, '-'], { encoding: 'utf8' }),
  );
}

/** Reading alone with 2 of 40 correct (band 1.0), or Writing alone with 7.0. */
function alone(section: SectionKey): AttemptSummary {
  if (section === 'writing') {
    const task = (kind: 'task1' | 'task2') => ({
      words: 260,
      prompt: '',
      text: 'An essay.',
      status: 'done' as const,
      band: 7,
      result: kind === 'task1' ? TASK1_DOCUMENT : TASK2_DOCUMENT,
    });
    return practiceSummary(
      practice({
        status: 'submitted',
        sections: ['writing'],
        writing: { task1: task('task1'), task2: task('task2') },
      }),
    );
  }
  const wrong = Array.from({ length: 38 }, (_, i) => i + 3);
  const questions = markedQuestions(40, wrong);
  return practiceSummary(
    practice({
      status: 'submitted',
      sections: [section],
      scores: { [section]: { raw: 2, total: 40, band: 1, questions } },
    }),
  );
}

describe.each<Language>(['en', 'ru', 'uz'])('the score report in %s', (lang) => {
  const m = CATALOGUES[lang];

  test.each<[SectionKey, string, string]>([
    ['reading', '1.0', m.bands['1']],
    ['writing', '7.0', m.bands['7']],
  ])('%s alone: its band is the section’s, with no overall band', async (section, band, words) => {
    const page = await firstPage(`section-only-${section}-${lang}`, alone(section), lang);
    const name = m.sections[section].name;
    expect(page).toContain(drawn(`${band} ${fmt(m.results.sectionBand, { section: name })}`));
    expect(page).toContain(drawn(`${words} ${fmt(m.results.sectionOnly, { section: name })}`));
    expect(page).not.toContain(drawn(m.pdf.overall));
    expect(page).not.toContain(drawn(m.pdf.estimate));
  });

  test('a full test keeps its overall band', async () => {
    const page = await firstPage(`section-only-full-${lang}`, fullSummary(), lang);
    expect(page).toContain(drawn(`6.5 ${m.pdf.overall}`));
    expect(page).toContain(drawn(m.pdf.estimate));
  });
});
