import { describe, expect, test } from 'vitest';
import { en } from '../../i18n/catalogues/en';
import { ru } from '../../i18n/catalogues/ru';
import { fmt } from '../../i18n/format';
import { libraryPathText, versionLine, type VersionFacts } from './settings';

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
