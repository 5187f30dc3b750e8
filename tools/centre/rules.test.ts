// The centre's rules over real HTTP: rooms, joining, the section clock, answers by sequence
// number, hand-in and the release of results.
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { codeOf, dataOf, startTestCentre, type TestCentre } from './test-support';

let centre: TestCentre;
let roomNumber = 1000;
const nextCode = () => `KL-${++roomNumber}`;

beforeAll(async () => {
  centre = await startTestCentre();
});
afterAll(async () => {
  await centre.stop();
});

async function joined(spec: Record<string, unknown> = {}) {
  const code = nextCode();
  await centre.room({ code, ...(await centre.openWindow()), ...spec });
  const who = await centre.candidate();
  const answer = await centre.api('POST', `ielts/rooms/${code}/join/`, {
    token: who.token,
    body: { feedback_language: 'en' },
  });
  expect(answer.status).toBe(200);
  return { code, token: who.token, attempt: dataOf(answer).attempt };
}

describe('room states and joining', () => {
  test.each([
    ['open', [-1, 1], {}, true, null],
    ['upcoming', [1, 2], {}, false, 'room_not_open'],
    ['closed', [-2, -1], {}, false, 'room_not_open'],
    ['cancelled', [-1, 1], { cancelled: true }, false, 'room_not_open'],
  ])('a %s room', async (state, [from, to], extra, canJoin, reason) => {
    const code = nextCode();
    const now = Date.parse((await centre.admin('GET', 'clock')).now);
    const at = (hours: number) => new Date(now + hours * 3600_000).toISOString();
    await centre.room({ code, opens_at: at(from!), closes_at: at(to!), ...extra });
    const who = await centre.candidate();
    const lookup = await centre.api('GET', `ielts/rooms/${code}/`, { token: who.token });
    expect(lookup.status).toBe(200);
    expect(dataOf(lookup)).toMatchObject({
      room: { code, state },
      attempt: null,
      can_join: canJoin,
      reason,
    });
    const join = await centre.api('POST', `ielts/rooms/${code}/join/`, {
      token: who.token,
      body: { feedback_language: 'uz' },
    });
    if (canJoin)
      expect(dataOf(join).attempt).toMatchObject({
        status: 'in_progress',
        candidate_name: 'Test Candidate',
      });
    else expect([join.status, codeOf(join)]).toEqual([403, reason]);
  });

  test.each([
    ['KL-0000', 'room_not_found'],
    ['KL-12345', 'room_not_found'],
    ['../admin', 'room_not_found'],
    ["KL-1' OR '1'='1", 'room_not_found'],
  ])('looking up %s gives %s', async (code, expected) => {
    const who = await centre.candidate();
    const answer = await centre.api('GET', `ielts/rooms/${encodeURIComponent(code)}/`, {
      token: who.token,
    });
    expect([answer.status, codeOf(answer)]).toEqual([404, expected]);
  });

  test('an invite list lets in only the listed candidates', async () => {
    const listed = await centre.candidate('Listed One');
    const other = await centre.candidate('Someone Else');
    const code = nextCode();
    await centre.room({ code, ...(await centre.openWindow()), invite: [listed.id] });
    const otherLookup = dataOf(
      await centre.api('GET', `ielts/rooms/${code}/`, { token: other.token }),
    );
    expect([otherLookup.can_join, otherLookup.reason]).toEqual([false, 'not_invited']);
    const otherJoin = await centre.api('POST', `ielts/rooms/${code}/join/`, {
      token: other.token,
      body: {},
    });
    expect(codeOf(otherJoin)).toBe('not_invited');
    const listedJoin = await centre.api('POST', `ielts/rooms/${code}/join/`, {
      token: listed.token,
      body: {},
    });
    expect(dataOf(listedJoin).attempt.candidate_name).toBe('Listed One');
  });

  test.each([
    [undefined, 400, 'name_required'],
    ['  A ', 400, 'name_required'],
    ['x'.repeat(151), 400, 'validation_error'],
    ['  Dilnoza Yusupova  ', 200, 'Dilnoza Yusupova'],
  ])('a candidate without a name on record joining with %j', async (name, status, outcome) => {
    const code = nextCode();
    await centre.room({ code, ...(await centre.openWindow()) });
    const nameless = await centre.candidate('');
    const answer = await centre.api('POST', `ielts/rooms/${code}/join/`, {
      token: nameless.token,
      body: { feedback_language: 'ru', name },
    });
    expect(answer.status).toBe(status);
    if (status === 200) expect(dataOf(answer).attempt.candidate_name).toBe(outcome);
    else expect(codeOf(answer)).toBe(outcome);
  });

  test('joining twice gives the same attempt, and a lookup then carries it', async () => {
    const { code, token, attempt } = await joined();
    const again = await centre.api('POST', `ielts/rooms/${code}/join/`, { token, body: {} });
    expect(dataOf(again).attempt.id).toBe(attempt.id);
    expect(dataOf(await centre.api('GET', `ielts/rooms/${code}/`, { token })).attempt.id).toBe(
      attempt.id,
    );
  });
});

describe('sections', () => {
  test.each([
    ['reading before listening', ['reading'], 'section_order'],
    ['writing before reading', ['listening', 'writing'], 'section_order'],
    ['a section the room lacks', ['speaking'], 'section_not_in_room'],
  ])('starting %s is refused', async (_label, steps, code) => {
    const { attempt, token } = await joined();
    let last;
    for (const section of steps) {
      last = await centre.api('POST', `ielts/attempts/${attempt.id}/sections/${section}/start/`, {
        token,
        body: {},
      });
      if (section === 'listening')
        await centre.api('POST', `ielts/attempts/${attempt.id}/sections/listening/submit/`, {
          token,
          body: {},
        });
    }
    expect(codeOf(last!)).toBe(code);
  });

  test('starting sets the deadline from the minutes plus the review minutes, and the package hides the key', async () => {
    const { attempt, token } = await joined();
    const answer = await centre.api(
      'POST',
      `ielts/attempts/${attempt.id}/sections/listening/start/`,
      { token, body: {} },
    );
    const { attempt: after, package: pkg } = dataOf(answer);
    const listening = after.sections[0];
    expect(listening.state).toBe('in_progress');
    expect(Date.parse(listening.deadline) - Date.parse(listening.started_at)).toBe(
      (22 + 2) * 60_000,
    );
    expect(listening.seconds_left).toBeGreaterThan(24 * 60 - 5);
    expect(listening.seconds_left).toBeLessThanOrEqual(24 * 60);
    expect(JSON.stringify(pkg.content)).not.toMatch(/"answer"|"explanation"/);
    expect(Object.keys(pkg.media).sort()).toEqual([
      'part1.ogg',
      'part2.ogg',
      'part3.ogg',
      'part4.ogg',
    ]);
    expect(pkg.media_expires_in).toBe(3600);
    // Starting again resumes: the same deadline.
    const again = dataOf(
      await centre.api('POST', `ielts/attempts/${attempt.id}/sections/listening/start/`, {
        token,
        body: {},
      }),
    );
    expect(again.attempt.sections[0].deadline).toBe(listening.deadline);
  });

  test('answers by seq: only a higher seq replaces, and the server reports the seq it holds', async () => {
    const { attempt, token } = await joined();
    await centre.api('POST', `ielts/attempts/${attempt.id}/sections/listening/start/`, {
      token,
      body: {},
    });
    const put = (seq: number, answers: Record<string, string>) =>
      centre.api('PUT', `ielts/attempts/${attempt.id}/answers/`, {
        token,
        body: { section: 'listening', answers, seq },
      });
    const steps: [number, Record<string, string>, boolean, number][] = [
      [3, { '1': 'library' }, true, 3],
      [2, { '1': 'older' }, false, 3],
      [3, { '1': 'same seq' }, false, 3],
      [7, { '1': 'library', '2': 'Tuesday' }, true, 7],
    ];
    for (const [seq, answers, stored, held] of steps) {
      const answer = await put(seq, answers);
      expect([answer.status, dataOf(answer)]).toEqual([200, { seq: held, stored }]);
    }
    const pkg = dataOf(await centre.api('GET', `ielts/attempts/${attempt.id}/package/`, { token }));
    expect(pkg.answers.listening).toEqual({ '1': 'library', '2': 'Tuesday' });
    expect(pkg.attempt.sections[0]).toMatchObject({ seq: 7, answered: 2 });
  });

  test('a section past its deadline is closed: answers refused, the next section may start', async () => {
    const { attempt, token } = await joined();
    await centre.api('POST', `ielts/attempts/${attempt.id}/sections/listening/start/`, {
      token,
      body: {},
    });
    await centre.advance(24 * 60 + 1);
    const put = await centre.api('PUT', `ielts/attempts/${attempt.id}/answers/`, {
      token,
      body: { section: 'listening', answers: {}, seq: 1 },
    });
    // Refusals of this endpoint arrive as status 200 with success false.
    expect([put.status, put.body.success, codeOf(put)]).toEqual([200, false, 'section_closed']);
    const view = dataOf(await centre.api('GET', `ielts/attempts/${attempt.id}/`, { token }));
    expect(view.sections[0].state).toBe('submitted');
    expect(view.sections[0].seconds_left).toBeUndefined();
    const reading = await centre.api(
      'POST',
      `ielts/attempts/${attempt.id}/sections/reading/start/`,
      { token, body: {} },
    );
    expect(dataOf(reading).attempt.sections[1].state).toBe('in_progress');
  });

  test.each([
    ['handing in a section never started', 'sections/reading/submit/', 409, 'section_not_started'],
    ['answers for a section never started', 'answers/', 200, 'section_not_started'],
  ])('%s', async (_label, path, status, code) => {
    const { attempt, token } = await joined();
    const method = path === 'answers/' ? 'PUT' : 'POST';
    const answer = await centre.api(method, `ielts/attempts/${attempt.id}/${path}`, {
      token,
      body: { section: 'reading', answers: {}, seq: 1 },
    });
    expect([answer.status, codeOf(answer)]).toEqual([status, code]);
  });

  test('a handed-in attempt refuses a second hand-in and further answers', async () => {
    const { attempt, token } = await joined();
    await centre.api('POST', `ielts/attempts/${attempt.id}/sections/listening/start/`, {
      token,
      body: {},
    });
    const first = await centre.api('POST', `ielts/attempts/${attempt.id}/submit/`, {
      token,
      body: {},
    });
    expect(first.body.attempt.status).not.toBe('in_progress');
    const second = await centre.api('POST', `ielts/attempts/${attempt.id}/submit/`, {
      token,
      body: {},
    });
    expect([second.status, codeOf(second)]).toEqual([409, 'attempt_submitted']);
    const start = await centre.api('POST', `ielts/attempts/${attempt.id}/sections/reading/start/`, {
      token,
      body: {},
    });
    expect(codeOf(start)).toBe('attempt_submitted');
  });

  test("another candidate's attempt does not exist for them", async () => {
    const { attempt } = await joined();
    const stranger = await centre.candidate();
    const answer = await centre.api('GET', `ielts/attempts/${attempt.id}/`, {
      token: stranger.token,
    });
    expect([answer.status, codeOf(answer)]).toEqual([404, 'not_found']);
  });
});

describe('marking and release', () => {
  async function sitListening(release: string, extra: Record<string, unknown> = {}) {
    const { attempt, token, code } = await joined({ release, sections: ['listening'], ...extra });
    await centre.api('POST', `ielts/attempts/${attempt.id}/sections/listening/start/`, {
      token,
      body: {},
    });
    // Question 1 of the built-in test; its key is read back from the marking to stay honest.
    await centre.api('PUT', `ielts/attempts/${attempt.id}/answers/`, {
      token,
      body: { section: 'listening', answers: { '1': 'x' }, seq: 1 },
    });
    const submitted = await centre.api(
      'POST',
      `ielts/attempts/${attempt.id}/sections/listening/submit/`,
      { token, body: {} },
    );
    return { attempt, token, code, after: submitted.body.attempt };
  }

  test('on_submit releases marked results at once', async () => {
    const { after } = await sitListening('on_submit');
    expect(after.status).toBe('completed');
    const listening = after.results.listening;
    expect(listening.total).toBe(40);
    expect(listening.questions).toHaveLength(40);
    expect(listening.questions[0]).toMatchObject({ number: 1, answer: 'x', correct: false });
    expect(listening.questions[0].accepted.length).toBeGreaterThan(0);
    expect(after.results.overall.band).toBe(listening.band);
  });

  test('a correct answer from the key scores', async () => {
    const { after: probe } = await sitListening('on_submit');
    const right = probe.results.listening.questions[0].accepted[0];
    const { attempt, token } = await joined({ sections: ['listening'] });
    await centre.api('POST', `ielts/attempts/${attempt.id}/sections/listening/start/`, {
      token,
      body: {},
    });
    await centre.api('PUT', `ielts/attempts/${attempt.id}/answers/`, {
      token,
      body: { section: 'listening', answers: { '1': right }, seq: 1 },
    });
    const after = (
      await centre.api('POST', `ielts/attempts/${attempt.id}/submit/`, { token, body: {} })
    ).body.attempt;
    expect(after.results.listening.raw).toBe(1);
  });

  // Sits one section with its first `right` questions answered from the key. The expected bands
  // are written out from the band tables, never computed with the functions the centre uses.
  async function sitWithRight(section: 'listening' | 'reading', right: number) {
    const sit = async (answers: Record<string, string>) => {
      const { attempt, token } = await joined({ sections: [section] });
      await centre.api('POST', `ielts/attempts/${attempt.id}/sections/${section}/start/`, {
        token,
        body: {},
      });
      await centre.api('PUT', `ielts/attempts/${attempt.id}/answers/`, {
        token,
        body: { section, answers, seq: 1 },
      });
      return (await centre.api('POST', `ielts/attempts/${attempt.id}/submit/`, { token, body: {} }))
        .body.attempt;
    };
    const probe = await sit({});
    const questions = probe.results[section].questions as { number: number; accepted: string[] }[];
    // Numbers that share one multiple-choice question earn a mark per different letter.
    const given = new Set<string>();
    const answers: Record<string, string> = {};
    for (const question of questions.slice(0, right)) {
      const pick =
        question.accepted.find((key) => !given.has(`${question.accepted.join()}:${key}`)) ??
        question.accepted[0]!;
      given.add(`${question.accepted.join()}:${pick}`);
      // A key's optional words in parentheses are typed without the parentheses.
      answers[String(question.number)] = pick.replace(/[()]/g, '');
    }
    return sit(answers);
  }

  test.each([
    ['listening', 0, 0],
    ['listening', 29, 6.5],
    ['listening', 30, 7],
    ['listening', 32, 7.5],
    ['reading', 32, 7],
    ['reading', 33, 7.5],
    ['reading', 40, 9],
  ] as const)('%s with %i right gives band %d', async (section, right, band) => {
    const after = await sitWithRight(section, right);
    expect(after.results[section]).toMatchObject({ raw: right, total: 40, band });
    expect(after.results.overall.band).toBe(band);
  });

  test('after_close waits for the room to close', async () => {
    const window = await centre.openWindow(1, 30 * 24);
    const { attempt, token, after } = await sitListening('after_close', window);
    expect([after.status, after.results]).toEqual(['submitted', undefined]);
    await centre.advance(31 * 24 * 3600);
    const later = dataOf(await centre.api('GET', `ielts/attempts/${attempt.id}/`, { token }));
    expect(later.results.listening.total).toBe(40);
  });

  test('manual waits for the teacher', async () => {
    const { attempt, token, code, after } = await sitListening('manual');
    expect(after.results).toBeUndefined();
    await centre.admin('POST', `rooms/${code}/release`, {});
    const later = dataOf(await centre.api('GET', `ielts/attempts/${attempt.id}/`, { token }));
    expect(later.status).toBe('completed');
  });

  test('room Writing is assessed by the centre: pending first, then done', async () => {
    const { attempt, token } = await joined({ sections: ['writing'] });
    await centre.api('POST', `ielts/attempts/${attempt.id}/sections/writing/start/`, {
      token,
      body: {},
    });
    const essay = 'Technology has changed the way people work. '.repeat(12);
    await centre.api('PUT', `ielts/attempts/${attempt.id}/answers/`, {
      token,
      body: { section: 'writing', answers: { '1': 'Too short.', '2': essay }, seq: 1 },
    });
    const after = (
      await centre.api('POST', `ielts/attempts/${attempt.id}/submit/`, { token, body: {} })
    ).body.attempt;
    expect(after.status).toBe('submitted');
    expect(after.results.writing).toMatchObject({
      pending: true,
      band: null,
      task1: { status: 'too_short', band: 1 },
      task2: { status: 'assessing' },
    });
    await centre.advance(3);
    const done = dataOf(await centre.api('GET', `ielts/attempts/${attempt.id}/`, { token }));
    expect(done.status).toBe('completed');
    expect(done.results.writing.task2.status).toBe('done');
    expect(done.results.writing.task2.result.overall.band).toBe(done.results.writing.task2.band);
    // Task 1 is too short (band 1) and Task 2 counts twice: its band gives the Writing band.
    const writingWithTask1AtOne: Record<string, number> = {
      '1': 1,
      '1.5': 1.5,
      '2': 1.5,
      '2.5': 2,
      '3': 2.5,
      '3.5': 2.5,
      '4': 3,
      '4.5': 3.5,
      '5': 3.5,
      '5.5': 4,
      '6': 4.5,
      '6.5': 4.5,
      '7': 5,
      '7.5': 5.5,
      '8': 5.5,
      '8.5': 6,
      '9': 6.5,
    };
    expect(done.results.writing.band).toBe(
      writingWithTask1AtOne[String(done.results.writing.task2.band)],
    );
  });
});
