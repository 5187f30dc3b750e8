import { describe, expect, test, vi } from 'vitest';
import type { AttemptSummary } from '../library/types';
import { FONT_FILES, FONT_KEYS } from './report/fonts';
import { contentOf, fontFile, fullSummary } from './report/reportFixtures';
import { loadReportBuilder, makeScoreReport, type ReportDeps } from './scoreReport';

const summary = { kind: 'practice', id: 'a', title: 'Academic Practice Test 1' } as AttemptSummary;
const texts = {
  name: 'Academic Practice Test 1 — IELTS Academic — Score report',
  dialogTitle: 'Score report (PDF)',
  saved: (path: string) => `Saved: ${path}`,
  failed: 'The PDF could not be made.',
};

function deps(build: ReportDeps['build'], save: ReportDeps['save']) {
  const toasts: [string, string][] = [];
  const logged: unknown[] = [];
  const d: ReportDeps = {
    build,
    save,
    toast: (message, tone) => toasts.push([message, tone]),
    log: (error) => logged.push(error),
  };
  return { d, toasts, logged };
}

const bytes = new Uint8Array([37, 80, 68, 70]);

describe('making the score report', () => {
  test.each<[string, ReportDeps['build'], ReportDeps['save'], [string, string][], number]>([
    [
      'a saved file is announced with its path',
      () => Promise.resolve(bytes),
      () => Promise.resolve('/home/a/r.pdf'),
      [['Saved: /home/a/r.pdf', 'info']],
      0,
    ],
    [
      'a cancelled dialog shows nothing',
      () => Promise.resolve(bytes),
      () => Promise.resolve(null),
      [],
      0,
    ],
    [
      'an empty path counts as cancelled',
      () => Promise.resolve(bytes),
      () => Promise.resolve(''),
      [],
      0,
    ],
    [
      'a builder that fails shows the error toast',
      () => Promise.reject(new Error('boom')),
      () => Promise.resolve('/x.pdf'),
      [['The PDF could not be made.', 'error']],
      1,
    ],
    [
      'a builder that throws at once shows the error toast',
      () => {
        throw new Error('sync');
      },
      () => Promise.resolve('/x.pdf'),
      [['The PDF could not be made.', 'error']],
      1,
    ],
    [
      'a save that fails shows the error toast',
      () => Promise.resolve(bytes),
      () => Promise.reject('disk_full'),
      [['The PDF could not be made.', 'error']],
      1,
    ],
  ])('%s', async (_name, build, save, expected, logs) => {
    const { d, toasts, logged } = deps(build, save);
    await makeScoreReport(d, summary, () => null, texts);
    expect(toasts).toEqual(expected);
    expect(logged).toHaveLength(logs);
  });

  test('the bytes go to the save with the name, the dialog title, the label and reveal', async () => {
    const save = vi.fn(() => Promise.resolve(null));
    const { d } = deps(() => Promise.resolve(bytes), save);
    await makeScoreReport(d, summary, () => null, texts);
    expect(save).toHaveBeenCalledWith(texts.name, bytes, {
      title: 'Score report (PDF)',
      label: 'PDF',
      reveal: true,
    });
  });

  test.each<[string, boolean, number]>([
    ['with every face served, the loaded builder makes a PDF that is saved', true, 0],
    ['a face that cannot be read fails the report and nothing is saved', false, 1],
  ])('%s', async (_name, everyFace, errors) => {
    // The faces as the application serves them; the failing case loses the bold Onest.
    const fetch = vi.fn((url: string) => {
      const key = FONT_KEYS.find((k) => url.includes(`${FONT_FILES[k]}.woff`));
      const served = key !== undefined && (everyFace || key !== 'cyrSansBold');
      return Promise.resolve(
        served ? new Response(new Uint8Array(fontFile(key))) : new Response(null, { status: 404 }),
      );
    });
    vi.stubGlobal('fetch', fetch);
    try {
      const build = await loadReportBuilder();
      const save = vi.fn((_name: string, _bytes: Uint8Array) => Promise.resolve('/x.pdf'));
      const { d, toasts } = deps(build, save);
      await makeScoreReport(d, fullSummary(), contentOf, texts);
      expect(fetch).toHaveBeenCalledTimes(FONT_KEYS.length);
      expect(toasts.filter(([, tone]) => tone === 'error')).toHaveLength(errors);
      expect(save).toHaveBeenCalledTimes(1 - errors);
      const bytes = save.mock.calls[0]?.[1];
      if (everyFace) expect(new TextDecoder().decode(bytes!.subarray(0, 5))).toBe('%PDF-');
    } finally {
      vi.unstubAllGlobals();
    }
  });
});
