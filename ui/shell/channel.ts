// The host's command channel: POST /ipc/<command> on the application's own origin.
// Success is 200 with JSON; a failure is a non-2xx answer whose body is the error text as JSON.
export async function callHost<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  const answer = await fetch(`/ipc/${command}`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(args),
  });
  const text = await answer.text();
  let value: unknown = null;
  try {
    value = text === '' ? null : JSON.parse(text);
  } catch {
    value = text;
  }
  if (!answer.ok) throw typeof value === 'string' ? value : `host_failure_${answer.status}`;
  return value as T;
}
