// @vitest-environment jsdom
import { act } from 'react';
import type { Root } from 'react-dom/client';
import { afterEach, describe, expect, test, vi } from 'vitest';
import { en } from '../i18n/catalogues/en';
import { ru } from '../i18n/catalogues/ru';
import { uz } from '../i18n/catalogues/uz';
import { formatters } from '../i18n/format';
import { messagesStore } from '../i18n/messages';
import type { SectionWork } from '../library/types';
import type { ReadingSection, SectionContent, WritingSection } from '../../domain/package/types';
import { installDomRoot } from '../widgets/testing/domRoot';
import type { ExamSession } from './examState';
import { HandInDialog } from './HandInDialog';
import { closeExam, openExam } from './session';

let root: Root;
installDomRoot((_, r) => {
  root = r;
});
afterEach(() => {
  act(() => {
    closeExam();
    messagesStore.set({ lang: 'en', m: en, ...formatters('en') });
  });
});

const WRITING: WritingSection = {
  tasks: [
    { number: 1, kind: 'task1', prompt: 'Describe the chart.', min_words: 150 },
    { number: 2, kind: 'task2', prompt: 'Discuss.' },
  ],
};

const READING: ReadingSection = {
  passages: [
    {
      title: 'P',
      paragraphs: ['Text.'],
      groups: [
        {
          type: 'completion',
          instructions: 'Write ONE WORD.',
          questions: [
            { number: 1, prompt: 'a ___' },
            { number: 2, prompt: 'b ___' },
            { number: 3, prompt: 'c ___' },
          ],
        },
      ],
    },
  ],
} as unknown as ReadingSection;

function session(section: 'writing' | 'reading', content: SectionContent): ExamSession {
  return {
    kind: 'practice',
    id: 'attempt-1',
    section,
    order: [section],
    title: 'Test',
    candidate: '',
    content,
    media: {},
    policy: { pause: false, replay: false },
    deadline: null,
    proctored: false,
  };
}

const words = (n: number): string => Array.from({ length: n }, (_, i) => `word${i}`).join(' ');

function work(answers: Record<string, string>): SectionWork {
  return { answers, flags: [], highlights: {} };
}

function show(exam: ExamSession, answers: Record<string, string>): void {
  act(() => root.render(<HandInDialog session={exam} work={work(answers)} />));
}

function lines(): { text: string; short: boolean }[] {
  return [...document.querySelectorAll('.hand-in-words li')].map((li) => ({
    text: (li.textContent ?? '').trim(),
    short: li.hasAttribute('data-short'),
  }));
}

describe('the Writing hand-in', () => {
  test('each task’s words stand against its minimum; the short ones stand out and say so', () => {
    show(session('writing', WRITING), { '1': words(45), '2': words(260) });
    expect(lines()).toEqual([
      { text: 'Task 1: 45 of at least 150 words — Below the minimum', short: true },
      { text: 'Task 2: 260 of at least 250 words', short: false },
    ]);
    expect(document.querySelector('.hand-in-unanswered')).toBeNull();
  });

  test('an empty task counts 0 words and is short', () => {
    show(session('writing', WRITING), { '2': words(250) });
    expect(lines()).toEqual([
      { text: 'Task 1: 0 of at least 150 words — Below the minimum', short: true },
      { text: 'Task 2: 250 of at least 250 words', short: false },
    ]);
  });

  const CATALOGUES = { ru, uz } as const;
  test.each<[keyof typeof CATALOGUES, number, string, string]>([
    [
      'ru',
      1,
      'Задание 1: 1 слово (нужно не меньше 150)',
      'Задание 2: 22 слова (нужно не меньше 250)',
    ],
    [
      'ru',
      45,
      'Задание 1: 45 слов (нужно не меньше 150)',
      'Задание 2: 22 слова (нужно не меньше 250)',
    ],
    [
      'uz',
      45,
      '1-topshiriq: 45 soʻz (kamida 150 soʻz kerak)',
      '2-topshiriq: 22 soʻz (kamida 250 soʻz kerak)',
    ],
  ])('%s, %i words in Task 1', (lang, count, first, second) => {
    act(() => messagesStore.set({ lang, m: CATALOGUES[lang], ...formatters(lang) }));
    show(session('writing', WRITING), { '1': words(count), '2': words(22) });
    const shown = lines().map((line) => line.text.split(' — ')[0]);
    expect(shown).toEqual([first, second]);
  });
});

describe('the Listening and Reading hand-in', () => {
  test('counts the unanswered questions and shows no word counts', () => {
    show(session('reading', READING), { '1': 'storm', '2': '  ' });
    expect(document.querySelector('.hand-in-unanswered')?.textContent).toBe(
      '2 questions are not answered.',
    );
    expect(lines()).toEqual([]);
  });
});

test('confirming hands the section in and shows it running', () => {
  const submit = vi.fn(() => new Promise<void>(() => undefined));
  const exam = session('writing', WRITING);
  act(() => openExam(exam, {}, { persist: () => undefined, submit }));
  show(exam, {});
  const confirm = document.querySelector<HTMLButtonElement>('.hand-in-confirm');
  act(() => confirm?.click());
  expect(submit).toHaveBeenCalledWith('student');
  expect(confirm?.textContent).toBe('Handing in…');
});
