// One attempt on one computer, over real HTTP: the device that joins (or first calls) binds the
// attempt, other devices are refused as other_device in each endpoint's failure form, calls
// without a device id are never refused for it, and the teacher's move hands the attempt over.
// The package read carries the device id in its query rather than a body.
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import {
  codeOf,
  dataOf,
  request,
  startTestCentre,
  type Answer,
  type TestCentre,
} from './test-support';

let centre: TestCentre;
let roomNumber = 5200;

beforeAll(async () => {
  centre = await startTestCentre();
});
afterAll(async () => {
  await centre.stop();
});

const A = 'device-a-3f9c';
const B = 'device-b-71d0';
const C = 'device-c-0e42';
const OTHER_DEVICE = 'This attempt is being sat on another computer.';

const adminCall = (method: string, path: string, body?: unknown) =>
  request(centre.running.port, method, `/admin/${path}`, {
    token: centre.running.adminSecret,
    body,
  });

/** The message of a failure in any of the forms. */
function messageOf(answer: Answer): string | undefined {
  const b = answer.body;
  return b?.message ?? b?.detail ?? b?.error?.message;
}

type Call = 'join' | 'start' | 'package' | 'answers' | 'submitSection' | 'submitAttempt' | 'move';

interface Step {
  call: Call;
  /** The device id the body carries; null: none (an older application). */
  device: string | null;
  seq?: number;
  answers?: Record<string, string>;
  /** The status and code of a refusal, or the data of a success where it tells something. */
  refused?: [number, string];
  data?: unknown;
}

/** A candidate in a room of Listening and Reading; `joinAs` is the device that joins, or null. */
async function sitter(joinAs: string | null) {
  const code = `KL-${++roomNumber}`;
  await centre.room({ code, sections: ['listening', 'reading'], ...(await centre.openWindow()) });
  const who = await centre.candidate('Bound Candidate');
  const withDevice = (device: string | null, body: Record<string, unknown>) =>
    device === null ? body : { ...body, device_id: device };
  const join = (device: string | null) =>
    centre.api('POST', `ielts/rooms/${code}/join/`, {
      token: who.token,
      body: withDevice(device, {}),
    });
  const first = await join(joinAs);
  expect(first.status).toBe(200);
  const id = dataOf(first).attempt.id as string;
  const run = (step: Step): Promise<Answer> => {
    const body = withDevice(step.device, {});
    switch (step.call) {
      case 'join':
        return join(step.device);
      case 'start':
        return centre.api('POST', `ielts/attempts/${id}/sections/listening/start/`, {
          token: who.token,
          body,
        });
      case 'package': {
        const query = step.device === null ? '' : `?device_id=${encodeURIComponent(step.device)}`;
        return centre.api('GET', `ielts/attempts/${id}/package/${query}`, { token: who.token });
      }
      case 'answers':
        return centre.api('PUT', `ielts/attempts/${id}/answers/`, {
          token: who.token,
          body: { ...body, section: 'listening', answers: step.answers ?? {}, seq: step.seq ?? 1 },
        });
      case 'submitSection':
        return centre.api('POST', `ielts/attempts/${id}/sections/listening/submit/`, {
          token: who.token,
          body,
        });
      case 'submitAttempt':
        return centre.api('POST', `ielts/attempts/${id}/submit/`, { token: who.token, body });
      case 'move':
        return adminCall('POST', `attempts/${id}/move`);
    }
  };
  return { id, token: who.token, run, stored: () => centre.admin('GET', `attempts/${id}`) };
}

interface Row {
  label: string;
  joinAs: string | null;
  steps: Step[];
  stored: {
    device_id: string | null;
    barred_devices: string[];
    status?: 'in_progress' | 'not_in_progress';
    listening: { state: string; seq: number | null; answers: Record<string, string> };
  };
}

const started = (device: string | null = A): Step => ({ call: 'start', device });

const ROWS: Row[] = [
  {
    label: 'joining binds the attempt to the device that joined',
    joinAs: A,
    steps: [{ call: 'join', device: A }],
    stored: {
      device_id: A,
      barred_devices: [],
      listening: { state: 'not_started', seq: null, answers: {} },
    },
  },
  {
    label: 'another device joining again is refused',
    joinAs: A,
    steps: [{ call: 'join', device: B, refused: [409, 'other_device'] }],
    stored: {
      device_id: A,
      barred_devices: [],
      listening: { state: 'not_started', seq: null, answers: {} },
    },
  },
  {
    label: 'another device starting is refused, and nothing starts',
    joinAs: A,
    steps: [{ call: 'start', device: B, refused: [409, 'other_device'] }],
    stored: {
      device_id: A,
      barred_devices: [],
      listening: { state: 'not_started', seq: null, answers: {} },
    },
  },
  {
    // The answers endpoint sends its refusals as status 200 with success false.
    label: "another device's answers are refused and not stored",
    joinAs: A,
    steps: [
      started(),
      {
        call: 'answers',
        device: A,
        seq: 1,
        answers: { '1': 'harbour' },
        data: { seq: 1, stored: true },
      },
      {
        call: 'answers',
        device: B,
        seq: 2,
        answers: { '1': 'from B' },
        refused: [200, 'other_device'],
      },
    ],
    stored: {
      device_id: A,
      barred_devices: [],
      listening: { state: 'in_progress', seq: 1, answers: { '1': 'harbour' } },
    },
  },
  {
    // The running section's content and answers are not shown to another computer.
    label: 'another device opening the package is refused, and sees nothing',
    joinAs: A,
    steps: [
      started(),
      {
        call: 'answers',
        device: A,
        seq: 1,
        answers: { '1': 'harbour' },
        data: { seq: 1, stored: true },
      },
      { call: 'package', device: B, refused: [409, 'other_device'] },
      { call: 'package', device: A },
    ],
    stored: {
      device_id: A,
      barred_devices: [],
      listening: { state: 'in_progress', seq: 1, answers: { '1': 'harbour' } },
    },
  },
  {
    label: 'another device handing in the section is refused, and the section runs on',
    joinAs: A,
    steps: [started(), { call: 'submitSection', device: B, refused: [409, 'other_device'] }],
    stored: {
      device_id: A,
      barred_devices: [],
      status: 'in_progress',
      listening: { state: 'in_progress', seq: null, answers: {} },
    },
  },
  {
    label: 'another device handing in the attempt is refused, and the attempt runs on',
    joinAs: A,
    steps: [started(), { call: 'submitAttempt', device: B, refused: [409, 'other_device'] }],
    stored: {
      device_id: A,
      barred_devices: [],
      status: 'in_progress',
      listening: { state: 'in_progress', seq: null, answers: {} },
    },
  },
  {
    label: 'calls without a device id are never refused for it',
    joinAs: A,
    steps: [
      { call: 'join', device: null },
      started(null),
      { call: 'package', device: null },
      {
        call: 'answers',
        device: null,
        seq: 1,
        answers: { '2': 'ferry' },
        data: { seq: 1, stored: true },
      },
      { call: 'submitSection', device: null },
    ],
    stored: {
      device_id: A,
      barred_devices: [],
      listening: { state: 'submitted', seq: 1, answers: { '2': 'ferry' } },
    },
  },
  {
    label:
      'a repeat upload from the bound device with the same seq is not stored and reports that seq',
    joinAs: A,
    steps: [
      started(),
      {
        call: 'answers',
        device: A,
        seq: 4,
        answers: { '1': 'first' },
        data: { seq: 4, stored: true },
      },
      {
        call: 'answers',
        device: A,
        seq: 4,
        answers: { '1': 'first' },
        data: { seq: 4, stored: false },
      },
    ],
    stored: {
      device_id: A,
      barred_devices: [],
      listening: { state: 'in_progress', seq: 4, answers: { '1': 'first' } },
    },
  },
  {
    label: 'an upload below the held seq is not stored and reports the higher seq held',
    joinAs: A,
    steps: [
      started(),
      {
        call: 'answers',
        device: A,
        seq: 9,
        answers: { '1': 'newer' },
        data: { seq: 9, stored: true },
      },
      {
        call: 'answers',
        device: A,
        seq: 6,
        answers: { '1': 'older' },
        data: { seq: 9, stored: false },
      },
    ],
    stored: {
      device_id: A,
      barred_devices: [],
      listening: { state: 'in_progress', seq: 9, answers: { '1': 'newer' } },
    },
  },
  {
    label: 'an attempt joined without a device id binds the first device that calls with one',
    joinAs: null,
    steps: [
      started(null),
      {
        call: 'answers',
        device: C,
        seq: 1,
        answers: { '3': 'from C' },
        data: { seq: 1, stored: true },
      },
      {
        call: 'answers',
        device: A,
        seq: 2,
        answers: { '3': 'from A' },
        refused: [200, 'other_device'],
      },
    ],
    stored: {
      device_id: C,
      barred_devices: [],
      listening: { state: 'in_progress', seq: 1, answers: { '3': 'from C' } },
    },
  },
  {
    label: 'an attempt joined without a device id binds the device that opens its package',
    joinAs: null,
    steps: [
      started(null),
      { call: 'package', device: C },
      { call: 'package', device: A, refused: [409, 'other_device'] },
      { call: 'start', device: A, refused: [409, 'other_device'] },
    ],
    stored: {
      device_id: C,
      barred_devices: [],
      listening: { state: 'in_progress', seq: null, answers: {} },
    },
  },
  {
    label: 'a move: the next other device binds, the first is refused from then on',
    joinAs: A,
    steps: [
      started(),
      {
        call: 'answers',
        device: A,
        seq: 3,
        answers: { '1': 'on A' },
        data: { seq: 3, stored: true },
      },
      { call: 'move', device: null },
      {
        call: 'answers',
        device: B,
        seq: 1,
        answers: { '1': 'on B' },
        data: { seq: 3, stored: false },
      },
      {
        call: 'answers',
        device: B,
        seq: 4,
        answers: { '1': 'on B' },
        data: { seq: 4, stored: true },
      },
      {
        call: 'answers',
        device: A,
        seq: 5,
        answers: { '1': 'A again' },
        refused: [200, 'other_device'],
      },
      { call: 'join', device: A, refused: [409, 'other_device'] },
      { call: 'package', device: A, refused: [409, 'other_device'] },
      { call: 'package', device: B },
      { call: 'submitSection', device: A, refused: [409, 'other_device'] },
      { call: 'submitSection', device: B },
    ],
    stored: {
      device_id: B,
      barred_devices: [A],
      listening: { state: 'submitted', seq: 4, answers: { '1': 'on B' } },
    },
  },
  {
    label: 'the barred device may not take an attempt left unbound by a move',
    joinAs: A,
    steps: [
      { call: 'move', device: null },
      { call: 'start', device: A, refused: [409, 'other_device'] },
      started(null),
    ],
    stored: {
      device_id: null,
      barred_devices: [A],
      listening: { state: 'in_progress', seq: null, answers: {} },
    },
  },
  {
    label:
      'after a move the package binds the next other device, and the barred one may not open it',
    joinAs: A,
    steps: [
      started(),
      { call: 'move', device: null },
      { call: 'package', device: A, refused: [409, 'other_device'] },
      { call: 'package', device: B },
      { call: 'answers', device: C, seq: 1, answers: { '1': 'C' }, refused: [200, 'other_device'] },
    ],
    stored: {
      device_id: B,
      barred_devices: [A],
      listening: { state: 'in_progress', seq: null, answers: {} },
    },
  },
  {
    label: 'a second move bars the second device too',
    joinAs: A,
    steps: [
      { call: 'move', device: null },
      started(B),
      { call: 'move', device: null },
      { call: 'answers', device: B, seq: 1, answers: { '1': 'B' }, refused: [200, 'other_device'] },
      { call: 'answers', device: C, seq: 1, answers: { '1': 'C' }, data: { seq: 1, stored: true } },
    ],
    stored: {
      device_id: C,
      barred_devices: [A, B],
      listening: { state: 'in_progress', seq: 1, answers: { '1': 'C' } },
    },
  },
  {
    label: 'moving an unbound attempt succeeds and bars nobody',
    joinAs: null,
    steps: [
      { call: 'move', device: null },
      { call: 'join', device: A },
    ],
    stored: {
      device_id: A,
      barred_devices: [],
      listening: { state: 'not_started', seq: null, answers: {} },
    },
  },
];

describe('device binding', () => {
  test.each(ROWS.map((r) => [r.label, r] as const))('%s', async (_label, row) => {
    const s = await sitter(row.joinAs);
    for (const step of row.steps) {
      const answer = await s.run(step);
      const where = `${step.call} from ${step.device}`;
      if (step.refused) {
        expect([answer.status, codeOf(answer)], where).toEqual(step.refused);
        expect(messageOf(answer), where).toBe(OTHER_DEVICE);
      } else {
        expect(answer.status, `${where}: ${answer.text}`).toBe(200);
        if (step.data !== undefined) expect(dataOf(answer), where).toEqual(step.data);
      }
    }
    const stored = await s.stored();
    expect({ device_id: stored.device_id, barred_devices: stored.barred_devices }).toEqual({
      device_id: row.stored.device_id,
      barred_devices: row.stored.barred_devices,
    });
    if (row.stored.status === 'in_progress') expect(stored.status).toBe('in_progress');
    const listening = stored.sections[0];
    expect({ state: listening.state, seq: listening.seq, answers: listening.answers }).toEqual(
      row.stored.listening,
    );
  });

  test('each endpoint refuses another device in its own failure form', async () => {
    const s = await sitter(A);
    await s.run(started());
    const forms: [Call, unknown][] = [
      ['join', { success: false, error: { code: 'other_device', message: OTHER_DEVICE } }],
      ['start', { success: false, error: { code: 'other_device', message: OTHER_DEVICE } }],
      ['package', { success: false, error: { code: 'other_device', message: OTHER_DEVICE } }],
      ['answers', { success: false, error: { code: 'other_device', message: OTHER_DEVICE } }],
      ['submitSection', { code: 'other_device', message: OTHER_DEVICE }],
      ['submitAttempt', { code: 'other_device', detail: OTHER_DEVICE }],
    ];
    for (const [call, body] of forms)
      expect((await s.run({ call, device: B })).body, call).toEqual(body);
  });

  test('moving an unknown attempt is refused', async () => {
    const answer = await adminCall('POST', 'attempts/no-such-attempt/move');
    expect([answer.status, codeOf(answer)]).toEqual([404, 'attempt_not_found']);
  });
});

describe('the device id is checked', () => {
  test.each([
    ['an empty text', ''],
    ['129 characters', 'd'.repeat(129)],
    ['a number', 42],
    ['a list', ['device-a']],
    ['a control character', 'device\u0007a'],
    ['a line break', 'device\na'],
  ])('%s is refused on every call, and nothing is bound or stored', async (_label, device) => {
    const code = `KL-${++roomNumber}`;
    await centre.room({ code, sections: ['listening'], ...(await centre.openWindow()) });
    const who = await centre.candidate('Checked Candidate');
    const badJoin = await centre.api('POST', `ielts/rooms/${code}/join/`, {
      token: who.token,
      body: { device_id: device },
    });
    expect([badJoin.status, codeOf(badJoin), Object.keys(badJoin.body.errors)]).toEqual([
      400,
      'validation_error',
      ['device_id'],
    ]);
    expect(
      (await centre.admin('GET', 'attempts')).some(
        (a: { room_code: string }) => a.room_code === code,
      ),
    ).toBe(false);

    const id = dataOf(
      await centre.api('POST', `ielts/rooms/${code}/join/`, { token: who.token, body: {} }),
    ).attempt.id;
    const calls: [string, string, Record<string, unknown>][] = [
      ['POST', `ielts/attempts/${id}/sections/listening/start/`, {}],
      [
        'PUT',
        `ielts/attempts/${id}/answers/`,
        { section: 'listening', answers: { '1': 'x' }, seq: 1 },
      ],
      ['POST', `ielts/attempts/${id}/sections/listening/submit/`, {}],
      ['POST', `ielts/attempts/${id}/submit/`, {}],
    ];
    for (const [method, path, body] of calls) {
      const answer = await centre.api(method, path, {
        token: who.token,
        body: { ...body, device_id: device },
      });
      expect([answer.status, codeOf(answer), answer.body.errors], path).toEqual([
        400,
        'validation_error',
        { device_id: [expect.any(String)] },
      ]);
    }
    const stored = await centre.admin('GET', `attempts/${id}`);
    expect([
      stored.device_id,
      stored.status,
      stored.sections[0].state,
      stored.sections[0].answers,
    ]).toEqual([null, 'in_progress', 'not_started', {}]);
  });

  test.each([
    ['an empty text', '?device_id='],
    ['129 characters', `?device_id=${'d'.repeat(129)}`],
    ['a control character', '?device_id=device%07a'],
    ['a line break', '?device_id=device%0Aa'],
    ['given twice', `?device_id=${A}&device_id=${A}`],
  ])('in the package query, %s is refused, and nothing is bound', async (_label, query) => {
    const s = await sitter(null);
    await s.run(started(null));
    const answer = await centre.api('GET', `ielts/attempts/${s.id}/package/${query}`, {
      token: s.token,
    });
    expect([answer.status, answer.body]).toEqual([
      400,
      {
        success: false,
        error: { code: 'validation_error', message: expect.any(String) },
        errors: { device_id: [expect.any(String)] },
      },
    ]);
    expect((await s.stored()).device_id).toBeNull();
  });

  test.each([
    ['128 characters', 'd'.repeat(128)],
    ['one character', 'x'],
    ['letters beyond ASCII', 'ноутбук-7 教室'],
  ])('%s binds, and opens the package as the query gives it', async (_label, device) => {
    const s = await sitter(device);
    expect((await s.stored()).device_id).toBe(device);
    expect((await s.run({ call: 'package', device })).status).toBe(200);
  });
});
