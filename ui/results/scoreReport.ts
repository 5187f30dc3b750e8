// Making and saving the score report from the results screen. The builder and PDFKit are their
// own chunk, loaded when the first report is asked for.
import type { AttemptSummary } from '../library/types';
import type { PdfOptions } from '../bridge/bridge';
import type { ToastTone } from '../state/toasts';

import type { ContentAccessor } from './report/build';

export type { ContentAccessor };

export type ReportBuilder = (
  summary: AttemptSummary,
  content: ContentAccessor,
) => Promise<Uint8Array>;

export interface ReportDeps {
  readonly build: ReportBuilder;
  readonly save: (name: string, bytes: Uint8Array, options: PdfOptions) => Promise<string | null>;
  readonly toast: (message: string, tone: ToastTone) => void;
  readonly log: (error: unknown) => void;
}

export interface ReportTexts {
  /** The file name without extension, as the save dialog offers it. */
  readonly name: string;
  readonly dialogTitle: string;
  readonly saved: (path: string) => string;
  readonly failed: string;
}

/** Builds and saves one report; a cancelled dialog is silent, any failure is one error toast. */
export async function makeScoreReport(
  deps: ReportDeps,
  summary: AttemptSummary,
  content: ContentAccessor,
  texts: ReportTexts,
): Promise<void> {
  let path: string | null;
  try {
    const bytes = await deps.build(summary, content);
    path = await deps.save(texts.name, bytes, {
      title: texts.dialogTitle,
      label: 'PDF',
      reveal: true,
    });
  } catch (error) {
    deps.log(error);
    deps.toast(texts.failed, 'error');
    return;
  }
  if (path) deps.toast(texts.saved(path), 'info');
}

/** The report module, loaded when the first report is asked for. */
export async function loadReportBuilder(): Promise<ReportBuilder> {
  return (await import('./reportBuilder')).buildScoreReport;
}
