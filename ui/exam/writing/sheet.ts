// How a task's prompt is set: paragraphs at blank lines, the suggested time in muted italic and
// the minimum length in semi-bold.

export type ParagraphStyle = 'plain' | 'time' | 'length';

export interface PromptParagraph {
  readonly text: string;
  readonly style: ParagraphStyle;
}

const TIME = /^you should spend/i;
const LENGTH = /^write at least/i;

export function promptParagraphs(prompt: string | null | undefined): PromptParagraph[] {
  if (typeof prompt !== 'string') return [];
  return prompt
    .split(/(?:\r\n|\r|\n){2,}/)
    .map((text) => text.trim())
    .filter((text) => text !== '')
    .map((text, index) => ({
      text,
      style: index === 0 && TIME.test(text) ? 'time' : LENGTH.test(text) ? 'length' : 'plain',
    }));
}
