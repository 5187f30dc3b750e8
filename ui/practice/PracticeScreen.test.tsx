// @vitest-environment jsdom
import { act } from 'react';
import type { Root } from 'react-dom/client';
import { installDomRoot } from '../widgets/testing/domRoot';
import { beforeEach, describe, expect, test } from 'vitest';
import { libraryStore } from '../library/store';
import { routeStore } from '../state/route';
import PracticeScreen from './PracticeScreen';
import { en } from '../i18n/catalogues/en';
import { centreSessionStore } from '../centre/session';
import { practice, score } from '../library/fixtures';
import type { PracticeAttempt } from '../library/types';

let host: HTMLDivElement;
let root: Root;

installDomRoot((h, r) => {
  host = h;
  root = r;
});

beforeEach(() => {
  act(() => root.render(<PracticeScreen />));
});

// One card per built-in test; the helpers look inside one card, the first unless told.
const card = (index = 0) => {
  const found = host.querySelectorAll<HTMLElement>('.practice-card')[index];
  if (!found) throw new Error(`no card ${index}`);
  return found;
};
const option = (label: string, index = 0) => {
  const found = [...card(index).querySelectorAll<HTMLButtonElement>('[role="radio"]')].find((b) =>
    b.querySelector('strong')?.textContent?.startsWith(label),
  );
  if (!found) throw new Error(`no option ${label}`);
  return found;
};
const click = (element: Element) =>
  act(() => element.dispatchEvent(new MouseEvent('click', { bubbles: true })));
const total = (index = 0) => card(index).querySelector('.practice-total')?.textContent;
const startButton = (index = 0) =>
  card(index).querySelector<HTMLButtonElement>('.practice-foot .button');
const chips = (index: number) => card(index).querySelector('.practice-chips')?.textContent ?? '';

const task = (band: number) =>
  ({ words: 260, prompt: '', text: 'An essay.', status: 'done', band }) as const;
const full = (id: string, band: number) =>
  practice({
    id,
    status: 'submitted',
    scores: { listening: score(20, band), reading: score(20, band) },
    writing: { task1: task(band), task2: task(band) },
  });
const alone = (id: string, section: 'listening' | 'reading' | 'writing', band: number) =>
  practice({
    id,
    status: 'submitted',
    sections: [section],
    ...(section === 'writing'
      ? { writing: { task1: task(band), task2: task(band) } }
      : { scores: { [section]: score(2, band) } }),
  });

describe('PracticeScreen', () => {
  test('one card per built-in test, in catalogue order, each with its variant', () => {
    const cards = [...host.querySelectorAll('.practice-card')];
    expect(cards.map((c) => c.querySelector('h2')?.textContent)).toEqual([
      'Academic Practice Test 1',
      'General Training Practice Test 1',
    ]);
    expect(cards.map((c) => c.querySelector('.eyebrow')?.textContent)).toEqual([
      'IELTS Academic',
      'IELTS General Training',
    ]);
    expect(card(1).querySelector('.practice-topics')?.textContent).toContain(
      'Arranging a house move',
    );
  });

  test('the full test under exam conditions is chosen at first', () => {
    expect(option('Full test').getAttribute('aria-checked')).toBe('true');
    expect(option('Exam conditions').getAttribute('aria-checked')).toBe('true');
    expect(total()).toBe('2 h 24 min');
    expect(startButton()?.textContent).toBe('Start the test');
  });

  test('the Writing note follows the connection: kept for later without a centre', () => {
    const note = () => card().querySelector('.practice-note')?.textContent ?? '';
    expect(note()).toContain(en.practice.aiOff);
    click(
      [...card().querySelectorAll('.practice-note button')].find(
        (b) => b.textContent === en.practice.aiOffLink,
      )!,
    );
    expect(routeStore.get()).toEqual({ screen: 'settings' });
    act(() => {
      routeStore.set({ screen: 'practice' });
      centreSessionStore.set({ base: 'https://c/', token: 't', centreName: '', candidateName: '' });
    });
    expect(note()).toBe(en.practice.aiOn);
    act(() => centreSessionStore.set(null));
  });

  test.each([
    ['Listening', '24 min', false],
    ['Reading', '1 h 0 min', false],
    ['Writing', '1 h 0 min', true],
  ])('%s alone takes %s', (section, time, writingNote) => {
    click(option(section));
    expect(total()).toBe(time);
    expect(startButton()?.textContent).toBe(`Start ${section}`);
    expect(card().querySelector('.practice-note') !== null).toBe(writingNote);
  });

  test.each([
    ['Full test', en.practice.examDetail, en.practice.relaxedDetail],
    ['Listening', en.practice.examDetail, en.practice.relaxedDetail],
    ['Reading', en.practice.examDetailNoAudio, en.practice.relaxedDetailNoAudio],
    ['Writing', en.practice.examDetailNoAudio, en.practice.relaxedDetailNoAudio],
  ])(
    'the conditions for %s speak of a recording only when there is one',
    (choice, exam, relaxed) => {
      click(option(choice));
      const detail = (label: string) => option(label).querySelector('strong + span')?.textContent;
      expect([detail('Exam conditions'), detail('Relaxed practice')]).toEqual([exam, relaxed]);
    },
  );

  test('section buttons show outline minutes and counts', () => {
    expect(option('Listening').textContent).toContain('22 min · 40 questions');
    expect(option('Writing').textContent).toContain('60 min · 2 tasks');
  });

  test('relaxed practice has no time limit', () => {
    click(option('Relaxed practice'));
    expect(total()).toBe('No time limit');
  });

  test('starting creates the attempt with the choices and opens its sitting screen', () => {
    click(option('Reading'));
    click(option('Relaxed practice'));
    const before = libraryStore.get().practice.length;
    click(startButton() as HTMLButtonElement);
    const created = libraryStore.get().practice.at(-1);
    expect(libraryStore.get().practice).toHaveLength(before + 1);
    expect(created).toMatchObject({
      testId: 'academic-1',
      sections: ['reading'],
      conditions: 'relaxed',
      status: 'in_progress',
    });
    expect(routeStore.get()).toEqual({ screen: 'sitting', kind: 'practice', id: created?.id });
    // The ticket now counts the attempt.
    expect(chips(0)).toBe('Sat 1 time');
  });

  test.each<[string, PracticeAttempt[], string]>([
    ['a Reading-only 2 of 40 is sat but no best', [alone('r', 'reading', 1)], 'Sat 1 time'],
    ['a Listening-only is sat but no best', [alone('l', 'listening', 8.5)], 'Sat 1 time'],
    [
      'a Writing-only 7.0 beside full tests of 4.5 and 5.0: the best is the full test’s 5.0',
      [full('a', 4.5), alone('w', 'writing', 7), full('b', 5)],
      'Sat 3 timesBest 5.0',
    ],
    ['a full test of 5.0', [full('a', 5)], 'Sat 1 timeBest 5.0'],
  ])('Best: %s', (_name, attempts, shown) => {
    const kept = libraryStore.get();
    act(() => libraryStore.set({ practice: attempts, rooms: [] }));
    expect(chips(0)).toBe(shown);
    act(() => libraryStore.set(kept));
  });

  test('the second card keeps its own choices and starts its own test', () => {
    const firstChips = chips(0);
    click(option('Writing', 1));
    expect(option('Full test', 0).getAttribute('aria-checked')).toBe('true');
    expect(total(0)).toBe('2 h 24 min');
    expect(total(1)).toBe('1 h 0 min');
    expect(option('Listening', 1).textContent).toContain('22 min · 40 questions');
    const before = new Set(libraryStore.get().practice.map((attempt) => attempt.id));
    click(startButton(1) as HTMLButtonElement);
    const added = libraryStore.get().practice.filter((attempt) => !before.has(attempt.id));
    expect(added).toHaveLength(1);
    const created = added[0];
    expect(created).toMatchObject({
      testId: 'general-1',
      testTitle: 'General Training Practice Test 1',
      variant: 'general',
      sections: ['writing'],
      conditions: 'exam',
    });
    expect(routeStore.get()).toEqual({ screen: 'sitting', kind: 'practice', id: created?.id });
    expect(chips(1)).toBe('Sat 1 time');
    expect(chips(0)).toBe(firstChips);
  });
});
