// TRUE / FALSE / NOT GIVEN and YES / NO / NOT GIVEN: three pill-shaped radio choices whose words
// are the stored answers. The words are test material, which is always English.
import { VERDICT_WORDS } from './answers';
import { RadioQuestions } from './RadioQuestions';
import type { GroupProps } from './types';

export function Verdicts(props: GroupProps) {
  const choices = (VERDICT_WORDS[props.group.type] ?? []).map((word) => ({
    value: word,
    content: <span>{word}</span>,
  }));
  return (
    <RadioQuestions
      {...props}
      className="q-verdicts"
      rowClass="q-pills"
      choiceClass="q-pill"
      choices={choices}
    />
  );
}
