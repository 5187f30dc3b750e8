import { beforeEach, describe, expect, test } from 'vitest';
import type { CentreAnswer } from '../bridge/bridge';
import { centreReachStore, UNKNOWN_REACH } from './reach';
import {
  CENTRE_KEY,
  centreLabel,
  centreSessionStore,
  checkCentre,
  connectCentre,
  disconnectCentre,
  restoreCentreSession,
  type SessionServices,
} from './session';

const details = {
  base: 'http://centre.localhost:8765/',
  code: 'secret-code-1',
  centreName: 'Registan Centre',
  candidateName: 'Aziza',
};

const session = {
  base: details.base,
  token: 'secret-code-1',
  centreName: details.centreName,
  candidateName: details.candidateName,
};

function services(answer: CentreAnswer | 'throw', options: { tokenFails?: boolean } = {}) {
  const items = new Map<string, string>();
  const state = { token: null as string | null, calls: [] as string[] };
  const made: SessionServices = {
    storage: {
      getItem: (key) => items.get(key) ?? null,
      setItem: (key, value) => void items.set(key, value),
      removeItem: (key) => void items.delete(key),
    },
    bridge: {
      centre: async (method, url, options) => {
        state.calls.push(`${method} ${url} ${options?.token ?? ''}`);
        if (answer === 'throw') throw 'network';
        return answer;
      },
      loadCentreToken: async () => state.token,
      saveCentreToken: async (token) => {
        if (options.tokenFails) throw 'token_store_failed';
        state.token = token;
      },
      clearCentreToken: async () => {
        state.token = null;
      },
    },
  };
  return { made, items, state };
}

beforeEach(() => {
  centreSessionStore.set(null);
  centreReachStore.set(UNKNOWN_REACH);
});

describe('connecting to a centre', () => {
  test('an accepted code is checked with the centre, kept by the host and never in storage', async () => {
    const { made, items, state } = services({ status: 200, body: { success: true, data: [] } });
    const result = await connectCentre(details, made);
    expect(result.ok).toBe(true);
    expect(state.calls).toEqual([
      'GET http://centre.localhost:8765/public/apps/ielts/attempts/ secret-code-1',
    ]);
    expect(state.token).toBe('secret-code-1');
    expect(centreSessionStore.get()).toEqual(session);
    expect([...items.values()].join()).not.toContain('secret-code-1');
    expect(JSON.parse(items.get(CENTRE_KEY) ?? '')).toMatchObject({
      base: details.base,
      centreName: 'Registan Centre',
    });
  });

  test.each([
    [
      'a refused code',
      { status: 401, body: { code: 'unauthorized', message: 'Unknown token' } } as const,
      'unauthorized',
    ],
    ['no centre at the address', { status: 404, body: null } as const, 'not_a_centre'],
    ['no connection', 'throw' as const, 'network'],
  ])('%s keeps nothing and leaves the old session', async (_name, answer, code) => {
    const old = { ...session, token: 'old' };
    centreSessionStore.set(old);
    const { made, items, state } = services(answer);
    const result = await connectCentre(details, made);
    expect(result).toMatchObject({ ok: false, error: { code } });
    expect(state.token).toBeNull();
    expect(items.size).toBe(0);
    expect(centreSessionStore.get()).toBe(old);
  });

  test('a host that cannot keep the code leaves the computer unconnected', async () => {
    const { made, items } = services({ status: 200, body: [] }, { tokenFails: true });
    expect(await connectCentre(details, made)).toMatchObject({
      ok: false,
      error: { code: 'token_not_kept' },
    });
    expect(items.size).toBe(0);
    expect(centreSessionStore.get()).toBeNull();
  });
});

describe('the session across starts', () => {
  test('restored from the stored fields and the host’s code; a disconnect forgets the code and keeps the address', async () => {
    const { made, items, state } = services({ status: 200, body: [] });
    await connectCentre(details, made);
    centreSessionStore.set(null);
    await restoreCentreSession(made);
    expect(centreSessionStore.get()).toEqual(session);

    await disconnectCentre(made);
    expect(centreSessionStore.get()).toBeNull();
    expect(state.token).toBeNull();
    expect(JSON.parse(items.get(CENTRE_KEY) ?? '')).toMatchObject({
      base: details.base,
      connected: false,
    });
    await restoreCentreSession(made);
    expect(centreSessionStore.get()).toBeNull();
  });

  test('a code left in the host after a failed forget is not used once disconnected', async () => {
    const { made, state } = services({ status: 200, body: [] });
    await connectCentre(details, made);
    const failingForget: SessionServices = {
      ...made,
      bridge: { ...made.bridge, clearCentreToken: () => Promise.reject(new Error('store down')) },
    };
    await disconnectCentre(failingForget);
    expect(state.token).toBe('secret-code-1');
    await restoreCentreSession(made);
    expect(centreSessionStore.get()).toBeNull();
  });

  test.each([
    ['no stored fields', null, 'tok'],
    ['damaged fields', '{"base":', 'tok'],
    ['an address that is no longer allowed', '{"base":"http://c.uz/"}', 'tok'],
    ['no code with the host', `{"base":"${details.base}"}`, null],
  ])('%s: no session', async (_name, stored, token) => {
    const { made, items, state } = services({ status: 200, body: [] });
    if (stored !== null) items.set(CENTRE_KEY, stored);
    state.token = token;
    await restoreCentreSession(made);
    expect(centreSessionStore.get()).toBeNull();
  });

  test('the label falls back to the address’s host name', () => {
    expect(centreLabel({ base: 'https://exam.centre.uz/api/', centreName: '' })).toBe(
      'exam.centre.uz',
    );
    expect(centreLabel({ base: 'https://exam.centre.uz/', centreName: 'Registan' })).toBe(
      'Registan',
    );
  });
});

describe('whether the centre answers', () => {
  test('connecting is an answer; a check that gets none starts the outage; a disconnect forgets both', async () => {
    // An outage of the centre before: a new connection starts from what it just said.
    centreReachStore.set({ answeredAt: 1, unreachableSince: 2 });
    const { made } = services({ status: 200, body: [] });
    await connectCentre(details, made);
    const connectedAt = centreReachStore.get().answeredAt;
    expect(connectedAt).toBeTypeOf('number');
    expect(centreReachStore.get().unreachableSince).toBeNull();

    const down = services('throw');
    expect(await checkCentre(down.made)).toMatchObject({ ok: false, error: { code: 'network' } });
    expect(down.state.calls).toEqual([
      'GET http://centre.localhost:8765/public/apps/ielts/attempts/ secret-code-1',
    ]);
    expect(centreReachStore.get()).toMatchObject({ answeredAt: connectedAt });
    expect(centreReachStore.get().unreachableSince).toBeTypeOf('number');

    const up = services({ status: 200, body: [] });
    expect((await checkCentre(up.made)).ok).toBe(true);
    expect(centreReachStore.get().unreachableSince).toBeNull();

    await disconnectCentre(made);
    expect(centreReachStore.get()).toEqual(UNKNOWN_REACH);
  });

  test('without a session the check asks nothing', async () => {
    const { made, state } = services({ status: 200, body: [] });
    expect(await checkCentre(made)).toMatchObject({ ok: false, error: { code: 'not_connected' } });
    expect(state.calls).toEqual([]);
    expect(centreReachStore.get()).toEqual(UNKNOWN_REACH);
  });
});
