// The host's command channel: POST /ipc/<command> on the application's own origin.
// Success is 200 with JSON (raw bytes for media); a failure is a non-2xx answer whose body is
// the error text as a JSON string, which reaches the caller as the rejection value.

/** A host is present exactly when the page is served from the application's own scheme. */
export function hostPresent(): boolean {
  return location.protocol === 'app:';
}

async function failureOf(answer: Response): Promise<string> {
  const text = await answer.text().catch(() => '');
  try {
    const value: unknown = JSON.parse(text);
    if (typeof value === 'string') return value;
  } catch {
    // Not JSON: fall through to the status.
  }
  return text !== '' ? text : `host_failure_${answer.status}`;
}

async function post(command: string, body: BodyInit, headers: Record<string, string>) {
  const answer = await fetch(`/ipc/${command}`, { method: 'POST', headers, body });
  if (!answer.ok) throw await failureOf(answer);
  return answer;
}

export async function callHost<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  const answer = await post(command, JSON.stringify(args), { 'Content-Type': 'application/json' });
  const text = await answer.text();
  return (text === '' ? null : JSON.parse(text)) as T;
}

/**
 * A command whose one text argument travels as the plain-text body (the library document can be
 * tens of megabytes: this spares a JSON escape here and an unescape in the host).
 */
export async function callHostWithText<T>(
  command: string,
  text: string | Uint8Array<ArrayBuffer>,
  headers: Record<string, string> = {},
): Promise<T> {
  const answer = await post(command, text, {
    'Content-Type': 'text/plain;charset=UTF-8',
    ...headers,
  });
  const body = await answer.text();
  return (body === '' ? null : JSON.parse(body)) as T;
}

/** A command whose answer is raw bytes. */
export async function callHostForBytes(
  command: string,
  args: Record<string, unknown>,
): Promise<ArrayBuffer> {
  const answer = await post(command, JSON.stringify(args), { 'Content-Type': 'application/json' });
  return answer.arrayBuffer();
}

/** A command whose argument is raw bytes, with its named values in request headers. */
export async function callHostWithBytes<T>(
  command: string,
  bytes: Uint8Array,
  headers: Record<string, string>,
): Promise<T> {
  // The bytes travel as they are: WebKitGTK 2.50 faults while handing the host a Blob body, which
  // the host then refuses (unreadable_body), so none is ever made here.
  const body = bytes as Uint8Array<ArrayBuffer>;
  const answer = await post(command, body, {
    'Content-Type': 'application/octet-stream',
    ...headers,
  });
  const text = await answer.text();
  return (text === '' ? null : JSON.parse(text)) as T;
}
