// Reads the page's selection as offsets into the passage's paragraph texts. Each paragraph's text
// is drawn inside one element marked with `data-paragraph` whose text is exactly the paragraph's
// text (letters, labels and note icons stand outside it or carry no text), so the length of the
// text before a point inside it is the offset the highlights store.
import { selectionSpans, type SelectionPoint, type Span } from './spans';

export const PARAGRAPH_ATTR = 'data-paragraph';

export interface PaneParagraph {
  readonly key: string;
  readonly text: string;
}

function textBefore(element: Element, node: Node, offset: number): number {
  const range = document.createRange();
  range.setStart(element, 0);
  range.setEnd(node, offset);
  return range.toString().length;
}

/**
 * Where a selection boundary falls among the pane's paragraph elements. A point outside every
 * paragraph (a title, a paragraph's letter) moves to the next paragraph's start when it opens the
 * selection, or to the previous paragraph's end when it closes it.
 */
function pointAmong(
  elements: readonly Element[],
  node: Node,
  offset: number,
  side: 'start' | 'end',
): SelectionPoint | null {
  const at = document.createRange();
  at.setStart(node, offset);
  if (side === 'start') {
    for (let index = 0; index < elements.length; index += 1) {
      const element = elements[index];
      if (element === undefined) continue;
      if (element.contains(node))
        return { paragraph: index, offset: textBefore(element, node, offset) };
      if (at.comparePoint(element, 0) >= 0) return { paragraph: index, offset: 0 };
    }
    return null;
  }
  for (let index = elements.length - 1; index >= 0; index -= 1) {
    const element = elements[index];
    if (element === undefined) continue;
    if (element.contains(node))
      return { paragraph: index, offset: textBefore(element, node, offset) };
    if (at.comparePoint(element, element.childNodes.length) <= 0) {
      return { paragraph: index, offset: element.textContent?.length ?? 0 };
    }
  }
  return null;
}

/** The spans a range makes over the pane's paragraphs, widened and trimmed. */
export function rangeSpans(
  pane: Element,
  range: Range | null,
  paragraphs: readonly PaneParagraph[],
): Span[] {
  if (range === null || range.collapsed || !range.intersectsNode(pane)) return [];
  const elements = paragraphs.map(
    (paragraph) => pane.querySelector(`[${PARAGRAPH_ATTR}="${paragraph.key}"]`) ?? pane,
  );
  if (elements.some((element) => element === pane)) return [];
  const from = pointAmong(elements, range.startContainer, range.startOffset, 'start');
  const to = pointAmong(elements, range.endContainer, range.endOffset, 'end');
  if (from === null || to === null) return [];
  return selectionSpans(paragraphs, from, to);
}

/** The current selection's first range, or null. */
export function currentRange(): Range | null {
  const selection = window.getSelection();
  if (selection === null || selection.rangeCount === 0 || selection.isCollapsed) return null;
  return selection.getRangeAt(0);
}
