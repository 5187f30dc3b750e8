import { describe, expect, test } from 'vitest';
import { en } from '../../i18n/catalogues/en';
import { ru } from '../../i18n/catalogues/ru';
import { uz } from '../../i18n/catalogues/uz';
import { fmt } from '../../i18n/format';
import { centreStatus, libraryPathText, versionLine, type VersionFacts } from './settings';

describe('versionLine', () => {
  test.each<[string, VersionFacts | null, string]>([
    [
      'boot facts',
      { version: '2.1.4', os: 'Windows', arch: 'x86_64' },
      'Version 2.1.4 · Windows · x86_64',
    ],
    ['no boot facts', null, 'Version 2.0.0'],
    [
      'an empty version',
      { version: '', os: 'Linux', arch: 'aarch64' },
      'Version 2.0.0 · Linux · aarch64',
    ],
    ['no architecture', { version: '2.0.0', os: 'Linux', arch: '' }, 'Version 2.0.0 · Linux'],
  ])('with %s', (_, facts, line) => {
    expect(versionLine(facts, en, fmt)).toBe(line);
  });

  test('speaks the interface language', () => {
    expect(versionLine(null, ru, fmt)).toBe('Версия 2.0.0');
  });
});

describe('libraryPathText', () => {
  test.each([
    [
      { library_path: 'C:\\Users\\Aziza\\AppData\\Roaming\\Kestrelon IELTS\\ielts-library.json' },
      'C:\\Users\\Aziza\\AppData\\Roaming\\Kestrelon IELTS\\ielts-library.json',
    ],
    [{ library_path: '' }, '—'],
    [null, '—'],
  ])('%j shows %j', (facts, text) => {
    expect(libraryPathText(facts)).toBe(text);
  });
});

describe('what the connected centre’s card says of its answers', () => {
  const time = (at: number) => `${at}h`;
  const texts = (checking = false) => ({ m: en, fmt, time, checking });
  test.each<
    [string, { answeredAt: number | null; unreachableSince: number | null }, boolean, object]
  >([
    [
      'it answered',
      { answeredAt: 9, unreachableSince: null },
      false,
      {
        title: 'Connected to Registan',
        line: 'Your centre last answered at 9h.',
        answering: true,
      },
    ],
    [
      'nothing asked yet, being asked',
      { answeredAt: null, unreachableSince: null },
      true,
      { title: 'Connected to Registan', line: en.centre.checking, answering: true },
    ],
    [
      'nothing asked yet',
      { answeredAt: null, unreachableSince: null },
      false,
      { title: 'Connected to Registan', line: en.centre.notAskedYet, answering: true },
    ],
    [
      'silent since, after an answer: never "Connected" alone',
      { answeredAt: 9, unreachableSince: 10 },
      false,
      {
        title: 'Registan isn’t answering',
        line: 'No answer since 10h. The app keeps trying. Your centre last answered at 9h.',
        answering: false,
      },
    ],
    [
      'silent since the app started',
      { answeredAt: null, unreachableSince: 10 },
      true,
      {
        title: 'Registan isn’t answering',
        line: 'No answer since 10h. The app keeps trying.',
        answering: false,
      },
    ],
  ])('%s', (_name, reach, checking, expected) => {
    expect(centreStatus(reach, 'Registan', texts(checking))).toEqual(expected);
  });

  test('Russian and Uzbek name the centre and the time too', () => {
    for (const m of [ru, uz]) {
      const status = centreStatus({ answeredAt: 9, unreachableSince: 10 }, 'Registan', {
        ...texts(),
        m,
      });
      expect(status.title).toContain('Registan');
      expect(status.line).toContain('10h');
      expect(status.line).toContain('9h');
    }
  });
});
