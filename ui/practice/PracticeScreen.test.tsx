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

let host: HTMLDivElement;
let root: Root;

installDomRoot((h, r) => {
  host = h;
  root = r;
});

beforeEach(() => {
  act(() => root.render(<PracticeScreen />));
});

const option = (label: string) => {
  const found = [...host.querySelectorAll<HTMLButtonElement>('[role="radio"]')].find((b) =>
    b.querySelector('strong')?.textContent?.startsWith(label),
  );
  if (!found) throw new Error(`no option ${label}`);
  return found;
};
const click = (element: Element) =>
  act(() => element.dispatchEvent(new MouseEvent('click', { bubbles: true })));
const total = () => host.querySelector('.practice-total')?.textContent;
const startButton = () => host.querySelector<HTMLButtonElement>('.practice-foot .button');

describe('PracticeScreen', () => {
  test('the full test under exam conditions is chosen at first', () => {
    expect(option('Full test').getAttribute('aria-checked')).toBe('true');
    expect(option('Exam conditions').getAttribute('aria-checked')).toBe('true');
    expect(total()).toBe('2 h 24 min');
    expect(startButton()?.textContent).toBe('Start the test');
  });

  test('the Writing note follows the connection: kept for later without a centre', () => {
    const note = () => host.querySelector('.practice-note')?.textContent ?? '';
    expect(note()).toContain(en.practice.aiOff);
    click(
      [...host.querySelectorAll('.practice-note button')].find(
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
    expect(host.querySelector('.practice-note') !== null).toBe(writingNote);
  });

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
    expect(host.querySelector('.practice-chips')?.textContent).toBe('Sat 1 time');
  });
});
