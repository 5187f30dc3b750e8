// The admin views into stored attempts, moved section deadlines and the media links' lifetime,
// over real HTTP against a centre on loopback.
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { codeOf, dataOf, request, startTestCentre, type TestCentre } from './test-support';

let centre: TestCentre;
let roomNumber = 3100;

beforeAll(async () => {
  centre = await startTestCentre();
});
afterAll(async () => {
  await centre.stop();
});

/** An admin call whose refusals the test reads itself. */
const adminCall = (method: string, path: string, body?: unknown) =>
  request(centre.running.port, method, `/admin/${path}`, {
    token: centre.running.adminSecret,
    body,
  });

async function joined(name = 'Stored Candidate') {
  const code = `KL-${++roomNumber}`;
  await centre.room({ code, ...(await centre.openWindow()) });
  const who = await centre.candidate(name);
  const attempt = dataOf(
    await centre.api('POST', `ielts/rooms/${code}/join/`, { token: who.token, body: {} }),
  ).attempt;
  const id = attempt.id as string;
  const token = who.token;
  return {
    id,
    code,
    token,
    start: async (section: string) =>
      dataOf(
        await centre.api('POST', `ielts/attempts/${id}/sections/${section}/start/`, {
          token,
          body: {},
        }),
      ),
    put: (section: string, answers: Record<string, string>, seq: number) =>
      centre.api('PUT', `ielts/attempts/${id}/answers/`, {
        token,
        body: { section, answers, seq },
      }),
    submit: (section: string) =>
      centre.api('POST', `ielts/attempts/${id}/sections/${section}/submit/`, { token, body: {} }),
    view: async () => dataOf(await centre.api('GET', `ielts/attempts/${id}/`, { token })),
  };
}

const clockNow = async () => Date.parse((await centre.admin('GET', 'clock')).now);

describe('the stored attempt', () => {
  test('holds the answers of the highest seq, whatever order they arrived in', async () => {
    const a = await joined();
    await a.start('listening');
    const sent: [number, Record<string, string>][] = [
      [2, { '1': 'library' }],
      [5, { '1': 'library', '2': 'Tuesday' }],
      [4, { '1': 'older' }],
      [5, { '1': 'same seq, other text' }],
    ];
    for (const [seq, answers] of sent) await a.put('listening', answers, seq);
    const stored = await centre.admin('GET', `attempts/${a.id}`);
    const view = await a.view();
    expect(stored).toMatchObject({
      id: a.id,
      room_code: a.code,
      candidate_name: 'Stored Candidate',
      status: 'in_progress',
      submitted_at: null,
      device_id: null,
      barred_devices: [],
    });
    const acked = stored.sections[0].acked_at;
    expect(stored.sections).toEqual([
      {
        section: 'listening',
        state: 'in_progress',
        seq: 5,
        answers: { '1': 'library', '2': 'Tuesday' },
        started_at: view.sections[0].started_at,
        deadline: view.sections[0].deadline,
        submitted_at: null,
        acked_at: acked,
        late: {},
      },
      {
        section: 'reading',
        state: 'not_started',
        seq: null,
        answers: {},
        started_at: null,
        deadline: null,
        submitted_at: null,
        acked_at: null,
        late: {},
      },
      {
        section: 'writing',
        state: 'not_started',
        seq: null,
        answers: {},
        started_at: null,
        deadline: null,
        submitted_at: null,
        acked_at: null,
        late: {},
      },
    ]);
    // The time the seq-5 upload was stored: after the start, not after now.
    expect(Date.parse(acked)).toBeGreaterThanOrEqual(Date.parse(view.sections[0].started_at));
    expect(Date.parse(acked)).toBeLessThanOrEqual(await clockNow());
  });

  test('a handed-in section and attempt show when they were handed in', async () => {
    const a = await joined();
    await a.start('listening');
    await a.put('listening', { '7': 'canal' }, 1);
    const handedIn = (await a.submit('listening')).body.attempt;
    const stored = await centre.admin('GET', `attempts/${a.id}`);
    expect(stored.sections[0]).toMatchObject({
      state: 'submitted',
      seq: 1,
      answers: { '7': 'canal' },
    });
    expect(Date.parse(stored.sections[0].submitted_at)).toBeGreaterThanOrEqual(
      Date.parse(stored.sections[0].started_at),
    );
    await centre.api('POST', `ielts/attempts/${a.id}/submit/`, { token: a.token, body: {} });
    const after = await centre.admin('GET', `attempts/${a.id}`);
    expect(handedIn.status).toBe('in_progress');
    expect(after.status).not.toBe('in_progress');
    expect(after.submitted_at).not.toBeNull();
    expect(after.sections.map((s: { state: string }) => s.state)).toEqual([
      'submitted',
      'submitted',
      'submitted',
    ]);
  });

  test.each([
    ['an unknown id', 'no-such-attempt', 404, 'attempt_not_found'],
    ['a malformed escape', '%E0%A4%A', 404, 'not_found'],
  ])('%s is refused', async (_label, id, status, code) => {
    const answer = await adminCall('GET', `attempts/${id}`);
    expect([answer.status, codeOf(answer)]).toEqual([status, code]);
  });

  test('the list names every attempt with its room and status', async () => {
    const open = await joined('Listed Open');
    const done = await joined('Listed Done');
    await centre.api('POST', `ielts/attempts/${done.id}/submit/`, { token: done.token, body: {} });
    const list = await centre.admin('GET', 'attempts');
    const byId = new Map(list.map((a: { id: string }) => [a.id, a]));
    expect(byId.get(open.id)).toEqual({
      id: open.id,
      candidate_name: 'Listed Open',
      room_code: open.code,
      status: 'in_progress',
    });
    expect(byId.get(done.id)).toMatchObject({
      candidate_name: 'Listed Done',
      room_code: done.code,
    });
    expect((byId.get(done.id) as { status: string }).status).not.toBe('in_progress');
  });
});

describe('moving a deadline', () => {
  test('the section ends at the moved deadline: answers before it are kept, later ones refused', async () => {
    const a = await joined();
    await a.start('listening');
    expect(dataOf(await a.put('listening', { '1': 'before' }, 1))).toEqual({
      seq: 1,
      stored: true,
    });
    const before = await clockNow();
    const moved = await centre.admin('POST', `attempts/${a.id}/sections/listening/deadline`, {
      seconds_from_now: 30,
    });
    const after = await clockNow();
    const deadline = Date.parse(moved.sections[0].deadline);
    expect(deadline).toBeGreaterThanOrEqual(before + 30_000);
    expect(deadline).toBeLessThanOrEqual(after + 30_000);
    const shown = (await a.view()).sections[0];
    expect([shown.deadline, shown.state]).toEqual([moved.sections[0].deadline, 'in_progress']);
    expect(shown.seconds_left).toBeLessThanOrEqual(30);

    await centre.advance(31);
    const late = await a.put('listening', { '1': 'after' }, 2);
    expect(codeOf(late)).toBe('section_closed');
    const stored = await centre.admin('GET', `attempts/${a.id}`);
    expect(stored.sections[0]).toMatchObject({
      state: 'submitted',
      seq: 1,
      answers: { '1': 'before' },
      submitted_at: moved.sections[0].deadline,
    });
    expect((await a.start('reading')).attempt.sections[1].state).toBe('in_progress');
  });

  test('zero seconds ends the section at once, without moving the clock', async () => {
    const a = await joined();
    await a.start('listening');
    await centre.admin('POST', `attempts/${a.id}/sections/listening/deadline`, {
      seconds_from_now: 0,
    });
    expect(codeOf(await a.put('listening', { '1': 'too late' }, 1))).toBe('section_closed');
    expect((await a.view()).sections[0].state).toBe('submitted');
  });

  test("a later deadline keeps the section open past the room's time for it", async () => {
    const a = await joined();
    await a.start('listening');
    await centre.admin('POST', `attempts/${a.id}/sections/listening/deadline`, {
      seconds_from_now: 86_400,
    });
    // Listening's own time in the room is 22 + 2 minutes.
    await centre.advance(25 * 60);
    expect(dataOf(await a.put('listening', { '3': 'still open' }, 1))).toEqual({
      seq: 1,
      stored: true,
    });
  });

  test.each([
    [
      'an unknown attempt',
      'unknown',
      'listening',
      { seconds_from_now: 10 },
      404,
      'attempt_not_found',
    ],
    [
      'a section not in the room',
      'own',
      'speaking',
      { seconds_from_now: 10 },
      404,
      'section_not_in_room',
    ],
    [
      'a section never started',
      'own',
      'reading',
      { seconds_from_now: 10 },
      409,
      'section_not_started',
    ],
    ['a section handed in', 'own', 'listening', { seconds_from_now: 10 }, 409, 'section_closed'],
    ['a negative number', 'own', 'reading', { seconds_from_now: -1 }, 400, 'validation_error'],
    ['more than a day', 'own', 'reading', { seconds_from_now: 86_401 }, 400, 'validation_error'],
    ['a fraction', 'own', 'reading', { seconds_from_now: 1.5 }, 400, 'validation_error'],
    ['a text', 'own', 'reading', { seconds_from_now: '30' }, 400, 'validation_error'],
    ['no seconds at all', 'own', 'reading', {}, 400, 'validation_error'],
  ])('%s is refused', async (_label, which, section, body, status, code) => {
    const a = await joined();
    await a.start('listening');
    await a.submit('listening');
    const id = which === 'own' ? a.id : 'no-such-attempt';
    const answer = await adminCall('POST', `attempts/${id}/sections/${section}/deadline`, body);
    expect([answer.status, codeOf(answer)]).toEqual([status, code]);
    if (status === 400) expect(Object.keys(answer.body.errors)).toEqual(['seconds_from_now']);
    // Nothing was changed by a refusal.
    expect((await centre.admin('GET', `attempts/${a.id}`)).sections[1]).toMatchObject({
      state: 'not_started',
      deadline: null,
    });
  });
});

describe('the media links’ lifetime', () => {
  const fetchLink = (url: string) => {
    const u = new URL(url);
    return request(Number(u.port), 'GET', u.pathname + u.search);
  };

  afterAll(async () => {
    await centre.admin('POST', 'media-lifetime', { seconds: 3600 });
  });

  test('is 3600 s until changed', async () => {
    expect(await centre.admin('GET', 'media-lifetime')).toEqual({ seconds: 3600 });
  });

  test.each([10, 90, 86_400])(
    'set to %i s: the package says so, and links work until then',
    async (seconds) => {
      expect(await centre.admin('POST', 'media-lifetime', { seconds })).toEqual({ seconds });
      const a = await joined();
      const pkg = (await a.start('listening')).package;
      expect(pkg.media_expires_in).toBe(seconds);
      const url = pkg.media['part1.ogg'].url as string;
      expect((await fetchLink(url)).status).toBe(200);
      await centre.advance(seconds - 2);
      expect((await fetchLink(url)).status).toBe(200);
      await centre.advance(2);
      const expired = await fetchLink(url);
      expect([expired.status, codeOf(expired)]).toEqual([410, 'link_expired']);
    },
  );

  test.each([
    ['too short', 9],
    ['too long', 86_401],
    ['a fraction', 60.5],
    ['a text', '60'],
    ['null', null],
  ])('%s is refused', async (_label, seconds) => {
    await centre.admin('POST', 'media-lifetime', { seconds: 120 });
    const answer = await adminCall('POST', 'media-lifetime', { seconds });
    expect([answer.status, codeOf(answer)]).toEqual([400, 'validation_error']);
    expect(Object.keys(answer.body.errors)).toEqual(['seconds']);
    expect(await centre.admin('GET', 'media-lifetime')).toEqual({ seconds: 120 });
  });

  test('is kept across a restart, and links handed out before it still download', async () => {
    await centre.admin('POST', 'media-lifetime', { seconds: 45 });
    const a = await joined();
    const url = (await a.start('listening')).package.media['part2.ogg'].url as string;
    await centre.restart();
    // The restarted centre listens on another port; the link's path and query are what it signed.
    const again = () =>
      request(centre.running.port, 'GET', new URL(url).pathname + new URL(url).search);
    expect((await again()).status).toBe(200);
    const pkg = dataOf(
      await centre.api('GET', `ielts/attempts/${a.id}/package/`, { token: a.token }),
    );
    expect(pkg.sections[0].media_expires_in).toBe(45);
    await centre.advance(46);
    expect(codeOf(await again())).toBe('link_expired');
  });
});
