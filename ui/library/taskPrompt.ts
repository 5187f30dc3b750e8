// The prompt shown with a Writing task's report, on the results screen and in the score report:
// the task's own prompt from the section content this computer received, when it has it, else the
// prompt kept with the task. Room content is the centre's JSON as received, so it is read as
// possibly missing or malformed.
import { isObject } from '../../domain/protocol/assessment';

/** Task `number`'s prompt in a Writing section's content; null when the content does not say. */
export function contentPrompt(content: unknown, number: number): string | null {
  if (!isObject(content) || !Array.isArray(content.tasks)) return null;
  for (const task of content.tasks as unknown[]) {
    if (isObject(task) && task.number === number && typeof task.prompt === 'string') {
      return task.prompt;
    }
  }
  return null;
}

/** The prompt to show with a task: the content's when it is known, else the task's own. */
export function taskPrompt(content: unknown, task: { number: number; prompt: string }): string {
  return contentPrompt(content, task.number) ?? task.prompt;
}
