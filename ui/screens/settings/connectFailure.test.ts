import { describe, expect, test } from 'vitest';
import { en } from '../../i18n/catalogues/en';
import { ru } from '../../i18n/catalogues/ru';
import { uz } from '../../i18n/catalogues/uz';
import { connectFailureText } from './connectFailure';

describe('what the connection form says when connecting fails', () => {
  test.each([
    ['unauthorized', en.centre.unauthorizedHere],
    ['network', en.errors.network],
    ['bad_link', en.errors.bad_link],
    ['no_such_code', en.errors.unknown],
  ])('%s', (code, text) => {
    expect(connectFailureText(en, code)).toBe(text);
  });

  test.each([
    ['en', en],
    ['ru', ru],
    ['uz', uz],
  ] as const)('%s: a refused code is asked for again here, never "in Settings"', (_, m) => {
    const text = connectFailureText(m, 'unauthorized');
    expect(text).not.toBe(m.errors.unauthorized);
    expect(text).not.toMatch(/Settings|настройках|Sozlamalar/);
  });
});
