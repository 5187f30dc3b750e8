// @vitest-environment jsdom
import { afterEach, describe, expect, test } from 'vitest';
import { rangeSpans, type PaneParagraph } from './domSelection';

// A pane drawn as the passage pane draws it: a title, lettered paragraphs whose letter stands
// outside the text, and a highlight (with a note icon that carries no text) inside the second.
const PARAGRAPHS: PaneParagraph[] = [
  { key: 'r1:0', text: 'Graphite was found in Cumbria.' },
  { key: 'r1:1', text: 'Shepherds marked their sheep with it.' },
  { key: 'r1:2', text: 'Pencils followed.' },
];

function drawPane(): HTMLElement {
  const pane = document.createElement('div');
  pane.innerHTML = [
    '<h2 id="title">The pencil</h2>',
    '<p><span id="letter0">A  </span><span data-paragraph="r1:0">Graphite was found in Cumbria.</span></p>',
    '<p><span id="letter1">B  </span><span data-paragraph="r1:1">Shepherds <mark>marked<span role="img" aria-label="verb"><svg></svg></span></mark> their sheep with it.</span></p>',
    '<p><span data-paragraph="r1:2">Pencils followed.</span></p>',
  ].join('');
  document.body.append(pane);
  return pane;
}

afterEach(() => {
  document.body.replaceChildren();
});

function textNode(pane: HTMLElement, selector: string, index = 0): Node {
  const node = pane.querySelector(selector)?.childNodes[index];
  if (!node) throw new Error(`no node at ${selector}`);
  return node;
}

function range(start: [Node, number], end: [Node, number]): Range {
  const made = document.createRange();
  made.setStart(...start);
  made.setEnd(...end);
  return made;
}

describe('selection offsets in the passage pane', () => {
  test('a selection inside one paragraph counts from the paragraph text, not the letter', () => {
    const pane = drawPane();
    const words = textNode(pane, '[data-paragraph="r1:0"]');
    expect(rangeSpans(pane, range([words, 11], [words, 17]), PARAGRAPHS)).toEqual([
      { key: 'r1:0', start: 9, end: 18 },
    ]);
  });

  test('text after a highlight with a note counts only the paragraph characters', () => {
    const pane = drawPane();
    const after = textNode(pane, '[data-paragraph="r1:1"]', 2);
    const spans = rangeSpans(pane, range([after, 1], [after, 6]), PARAGRAPHS);
    expect(spans).toEqual([{ key: 'r1:1', start: 17, end: 22 }]);
    expect(PARAGRAPHS[1]?.text.slice(17, 22)).toBe('their');
  });

  test('a selection from the title into the second paragraph starts at the first paragraph', () => {
    const pane = drawPane();
    const title = textNode(pane, '#title');
    const second = textNode(pane, '[data-paragraph="r1:1"]');
    expect(rangeSpans(pane, range([title, 4], [second, 4]), PARAGRAPHS)).toEqual([
      { key: 'r1:0', start: 0, end: 30 },
      { key: 'r1:1', start: 0, end: 9 },
    ]);
  });

  test('a selection ending on the next paragraph’s letter ends with the previous paragraph', () => {
    const pane = drawPane();
    const first = textNode(pane, '[data-paragraph="r1:0"]');
    const letter = textNode(pane, '#letter1');
    expect(rangeSpans(pane, range([first, 22], [letter, 1]), PARAGRAPHS)).toEqual([
      { key: 'r1:0', start: 22, end: 30 },
    ]);
  });

  test('a selection of a letter alone gives nothing', () => {
    const pane = drawPane();
    const letter = textNode(pane, '#letter0');
    expect(rangeSpans(pane, range([letter, 0], [letter, 3]), PARAGRAPHS)).toEqual([]);
  });

  test('a selection outside the pane gives nothing', () => {
    const pane = drawPane();
    const elsewhere = document.createElement('p');
    elsewhere.textContent = 'Questions 1-13';
    document.body.append(elsewhere);
    const node = elsewhere.firstChild as Node;
    expect(rangeSpans(pane, range([node, 0], [node, 9]), PARAGRAPHS)).toEqual([]);
  });

  test('a collapsed or missing range gives nothing', () => {
    const pane = drawPane();
    const words = textNode(pane, '[data-paragraph="r1:2"]');
    expect(rangeSpans(pane, range([words, 3], [words, 3]), PARAGRAPHS)).toEqual([]);
    expect(rangeSpans(pane, null, PARAGRAPHS)).toEqual([]);
  });
});
