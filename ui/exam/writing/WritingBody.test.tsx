// @vitest-environment jsdom
import { act } from 'react';
import type { Root } from 'react-dom/client';
import { afterEach, describe, expect, test, vi } from 'vitest';
import type { SectionWork } from '../../library/types';
import { useStore } from '../../state/useStore';
import type { WritingSection, WritingTask } from '../../../domain/package/types';
import { closeExam, openExam } from '../session';
import { examSessionStore, sectionWorkStore, type ExamSession } from '../examState';
import { WritingBody } from './WritingBody';
import { installDomRoot } from '../../widgets/testing/domRoot';

let host: HTMLDivElement;
let root: Root;
installDomRoot((h, r) => {
  host = h;
  root = r;
});
afterEach(() => {
  act(() => closeExam());
});

const TASKS: WritingTask[] = [
  {
    number: 1,
    kind: 'task1',
    prompt:
      'You should spend about 20 minutes.\n\nDescribe the chart.\n\nWrite at least 150 words.',
    image: 'chart.svg',
  },
  { number: 2, kind: 'task2', prompt: 'Discuss.\n\nWrite at least 250 words.' },
];

type Repair = (name: string, failed: string) => Promise<string | null>;

function open(
  options: { media?: Record<string, string>; repair?: Repair; saved?: Partial<SectionWork> } = {},
) {
  const content: WritingSection = { tasks: TASKS };
  const session: ExamSession = {
    kind: 'practice',
    id: 'attempt-1',
    section: 'writing',
    order: ['writing'],
    title: 'Test',
    candidate: '',
    content,
    media: options.media ?? { 'chart.svg': 'blob:chart-1' },
    policy: { pause: true, replay: true },
    deadline: null,
    proctored: false,
    ...(options.repair ? { repair: options.repair } : {}),
  };
  act(() => {
    openExam(session, options.saved ?? {}, { persist: () => undefined, submit: vi.fn() });
  });
}

function Body({ task }: { task: number }) {
  const work = useStore(sectionWorkStore);
  const session = useStore(examSessionStore);
  const current = TASKS[task];
  if (!session || !current) return null;
  return <WritingBody session={session} work={work} task={current} block={task} />;
}

const show = (task: number) => act(() => root.render(<Body task={task} />));
const $ = <T extends Element>(selector: string) => host.querySelector<T>(selector);
const editor = () => $<HTMLTextAreaElement>('textarea') as HTMLTextAreaElement;

function type(text: string): void {
  const setter = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value')?.set;
  act(() => {
    setter?.call(editor(), text);
    editor().dispatchEvent(new Event('input', { bubbles: true }));
  });
}

const words = (n: number) => Array.from({ length: n }, (_, i) => `word${i}`).join(' ');

describe('word count line', () => {
  test.each([
    [0, '0 words', '150 more words', '0%', false],
    [1, '1 word', '149 more words', `${(1 / 150) * 100}%`, false],
    [149, '149 words', '1 more word', `${(149 / 150) * 100}%`, false],
    [150, '150 words', '≥ 150', '100%', true],
    [320, '320 words', '≥ 150', '100%', true],
  ])('%i words in Task 1', (n, total, goal, fill, reached) => {
    open();
    show(0);
    // An empty editor is the starting state: nothing to type.
    if (n > 0) type(words(n));
    expect($('.word-count-total')?.textContent).toBe(total);
    expect($('.word-count-goal')?.textContent).toBe(goal);
    expect($<HTMLElement>('.word-count-bar > span')?.style.width).toBe(fill);
    expect($('.word-count')?.hasAttribute('data-reached')).toBe(reached);
    expect(sectionWorkStore.get().answers['1'] ?? '').toBe(words(n));
  });

  test('Task 2 counts against its own minimum', () => {
    open({ saved: { answers: { '2': words(10) } } });
    show(1);
    expect($('.word-count-goal')?.textContent).toBe('240 more words');
  });
});

describe('editor', () => {
  test('is a plain, limited, unassisted text area that takes the focus', () => {
    open();
    show(0);
    const field = editor();
    expect(field.maxLength).toBe(20_000);
    expect(field.placeholder).toBe('Type your answer here');
    expect(field.getAttribute('aria-label')).toBe('Type your answer here');
    expect(field.getAttribute('spellcheck')).toBe('false');
    expect(field.getAttribute('data-question')).toBe('1');
    expect(document.activeElement).toBe(field);
  });

  test('switching tasks keeps both texts and focuses the editor each time', () => {
    open();
    show(0);
    type('First essay');
    show(1);
    expect(editor().value).toBe('');
    expect(document.activeElement).toBe(editor());
    type('Second essay');
    act(() => (document.activeElement as HTMLElement).blur());
    show(0);
    expect(editor().value).toBe('First essay');
    expect(document.activeElement).toBe(editor());
    expect(sectionWorkStore.get().answers).toEqual({ '1': 'First essay', '2': 'Second essay' });
  });
});

describe('task sheet', () => {
  test('styles the time and length paragraphs and frames the chart', () => {
    open();
    show(0);
    expect($('.task-label')?.textContent).toBe('Task 1');
    expect([...host.querySelectorAll('.task-prompt p')].map((p) => p.className)).toEqual([
      'task-time',
      '',
      'task-length',
    ]);
    const img = $<HTMLImageElement>('.task-figure img');
    expect(img?.getAttribute('src')).toBe('blob:chart-1');
    expect(img?.alt).toBe('The chart for Task 1');
  });

  test('a failing picture is fetched again once, then left out', async () => {
    const repair = vi.fn<Repair>(async () => './practice/chart.svg');
    open({ repair });
    show(0);
    act(() => $('.task-figure img')?.dispatchEvent(new Event('error')));
    await act(async () => undefined);
    expect(repair.mock.calls).toEqual([['chart.svg', 'blob:chart-1']]);
    expect($('.task-figure img')?.getAttribute('src')).toBe('./practice/chart.svg');
    act(() => $('.task-figure img')?.dispatchEvent(new Event('error')));
    await act(async () => undefined);
    expect(repair).toHaveBeenCalledTimes(1);
    expect($('.task-figure')).toBeNull();
  });

  test.each([
    ['a repair that finds nothing', async () => null],
    ['a repair that fails', async () => Promise.reject(new Error('media_unavailable'))],
  ])('a picture missing from the media map is repaired; %s leaves it out', async (_, fn) => {
    const repair = vi.fn<Repair>(fn);
    open({ media: {}, repair });
    show(0);
    await act(async () => undefined);
    expect(repair.mock.calls).toEqual([['chart.svg', '']]);
    expect($('.task-figure')).toBeNull();
    expect($('.task-prompt')).not.toBeNull();
  });

  test('a missing picture without a repair is left out', () => {
    open({ media: {} });
    show(0);
    expect($('.task-figure')).toBeNull();
  });
});
