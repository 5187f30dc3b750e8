import { describe, expect, test } from 'vitest';
import { fontRuns, type FontKey, type GlyphTest, type TextFont } from './fonts';
import { faceTools } from './reportFixtures';

const real = faceTools();

describe('faces of each character, with the real faces', () => {
  test.each<[string, string, TextFont, [FontKey, string][]]>([
    ['Latin text stays in its face', 'Band 6.5', 'sans', [['sans', 'Band 6.5']]],
    [
      'Cyrillic letters go to Onest, digits and punctuation stay in Figtree',
      'Балл 6.5, всего',
      'sans',
      [
        ['cyrSans', 'Балл'],
        ['sans', ' 6.5, '],
        ['cyrSans', 'всего'],
      ],
    ],
    [
      'the bold sans goes to the bold Onest',
      'Задание 1',
      'sansBold',
      [
        ['cyrSansBold', 'Задание'],
        ['sansBold', ' 1'],
      ],
    ],
    [
      'the bold serif goes to the bold Literata',
      'Письмо — 2',
      'serifBold',
      [
        ['cyrSerifBold', 'Письмо'],
        ['serifBold', ' — 2'],
      ],
    ],
    [
      'the italic serif goes to the regular Literata',
      'Тест',
      'serifItalic',
      [['cyrSerif', 'Тест']],
    ],
    [
      'the numero sign counts as Cyrillic',
      '№ 5',
      'serif',
      [
        ['cyrSerif', '№'],
        ['serif', ' 5'],
      ],
    ],
    [
      'U+02BB becomes a left single quotation mark',
      'boʻyicha, gʻ',
      'sans',
      [['sans', 'bo‘yicha, g‘']],
    ],
    ['U+02BC becomes a right single quotation mark', 'taʼlim', 'sans', [['sans', 'ta’lim']]],
    ['an em space becomes a space', 'a\u2003b', 'sans', [['sans', 'a b']]],
    ['a thin space becomes a space', '5\u2009000', 'serif', [['serif', '5 000']]],
    ['a tab and a line break become spaces', 'a\tb\nc', 'sans', [['sans', 'a b c']]],
    ['an almost-equal sign no face has becomes ?', '≈ CEFR', 'sans', [['sans', '? CEFR']]],
    ['an arrow becomes ?', 'a → b', 'serif', [['serif', 'a ? b']]],
    ['a character outside the basic plane is one ?', 'ok 😀', 'sans', [['sans', 'ok ?']]],
    [
      'a Cyrillic letter the Cyrillic face lacks becomes ? in the Latin face',
      'өз',
      'sans',
      [
        ['sans', '?'],
        ['cyrSans', 'з'],
      ],
    ],
  ])('%s', (_name, text, font, runs) => {
    expect(fontRuns(text, font, real.has).map((r) => [r.font, r.text])).toEqual(runs);
  });

  test('each run is measured by its own face: a mixed line is the sum of its runs', () => {
    const whole = real.measure('Балл 6.5', 'sans', 10);
    const parts = real.measure('Балл', 'sans', 10) + real.measure(' 6.5', 'sans', 10);
    expect(whole).toBeCloseTo(parts, 6);
    expect(real.measure('Балл', 'sans', 10)).toBeGreaterThan(0);
  });
});

describe('stand-ins for a face without the character', () => {
  // A face with ASCII, the curly quotes and the ellipsis only.
  const ascii: GlyphTest = (font, codePoint) =>
    !font.startsWith('cyr') &&
    ((codePoint >= 0x20 && codePoint < 0x7f) || [0x2018, 0x2019, 0x2026].includes(codePoint));

  test.each([
    ['minus sign', '\u22123', '-3'],
    ['no-break space', '6\u00a0000', '6 000'],
    ['narrow no-break space', '6\u202f000', '6 000'],
    ['em space', 'a\u2003b', 'a b'],
    ['modifier letter turned comma', 'oʻ', 'o‘'],
    ['modifier letter apostrophe', 'ʼ', '’'],
    ['anything else', 'é≈', '??'],
  ])('%s', (_name, text, drawn) => {
    expect(fontRuns(text, 'sans', ascii)).toEqual([{ font: 'sans', text: drawn }]);
  });
});
