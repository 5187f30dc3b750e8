// Single choice: every question of the group offers the group's options as radio rows.
import { RadioQuestions } from './RadioQuestions';
import type { GroupProps } from './types';

export function SingleChoice(props: GroupProps) {
  const choices = (props.group.options ?? []).map((option) => ({
    value: option.key,
    content: (
      <>
        <span className="q-key round">{option.key}</span>
        <span className="q-choice-text">{option.text}</span>
      </>
    ),
  }));
  return (
    <RadioQuestions
      {...props}
      className="q-single"
      rowClass="q-choices"
      choiceClass="q-choice"
      choices={choices}
    />
  );
}
