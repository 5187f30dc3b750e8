// The candidate's link to their centre. The candidate makes it on the settings screen; the
// address and the two display names live in the web view's storage, the access code only with
// the host (the desktop's secret store), so it is never written where the page's storage is.
import { bridge, type HostBridge } from '../bridge/bridge';
import { createStore } from '../state/store';
import {
  NOT_CONNECTED,
  centreApi,
  type CentreError,
  type CentreResult,
  type CentreTransport,
} from './client';
import { centreBase, displayName, type ConnectionDetails } from './link';
import { forgetReach, noteCall, watchedTransport } from './reach';

export interface CentreSession {
  /** The centre API base address; always ends in "/". */
  base: string;
  token: string;
  centreName: string;
  candidateName: string;
}

/** Stored key of the session's non-secret fields. */
export const CENTRE_KEY = 'ielts.centre.v1';

export const centreSessionStore = createStore<CentreSession | null>(null);

export function currentCentreSession(): CentreSession | null {
  return centreSessionStore.get();
}

/** The centre's display name, or without one the host name of its address. */
export function centreLabel(session: Pick<CentreSession, 'base' | 'centreName'>): string {
  if (session.centreName !== '') return session.centreName;
  try {
    return new URL(session.base).hostname;
  } catch {
    return session.base;
  }
}

/** The parts of the host bridge and storage that connecting uses; tests pass their own. */
export interface SessionServices {
  readonly bridge: Pick<
    HostBridge,
    'centre' | 'loadCentreToken' | 'saveCentreToken' | 'clearCentreToken'
  >;
  readonly storage: Pick<Storage, 'getItem' | 'setItem' | 'removeItem'> | null;
}

function defaultServices(): SessionServices {
  let storage: Storage | null = null;
  try {
    storage = localStorage;
  } catch {
    // No storage: the session lasts for this run.
  }
  return { bridge, storage };
}

interface StoredFields {
  base: string;
  centreName: string;
  candidateName: string;
  /** False after a disconnect: the address stays to fill the form, the session does not. */
  connected: boolean;
}

function readFields(storage: SessionServices['storage']): StoredFields | null {
  let text: string | null;
  try {
    text = storage?.getItem(CENTRE_KEY) ?? null;
  } catch {
    return null;
  }
  if (text === null) return null;
  try {
    const value = JSON.parse(text) as Record<string, unknown> | null;
    const base = centreBase(typeof value?.base === 'string' ? value.base : '');
    if (!base.ok) return null;
    return {
      base: base.value,
      centreName: displayName(typeof value?.centreName === 'string' ? value.centreName : ''),
      candidateName: displayName(
        typeof value?.candidateName === 'string' ? value.candidateName : '',
      ),
      connected: value?.connected !== false,
    };
  } catch {
    return null;
  }
}

/** The stored address and names, for filling the form again after a disconnect or a failure. */
export function storedCentreFields(services = defaultServices()): StoredFields | null {
  return readFields(services.storage);
}

/** At start: the stored fields and the host's access code make the session; either alone none. */
export async function restoreCentreSession(services = defaultServices()): Promise<void> {
  const fields = readFields(services.storage);
  if (fields === null || !fields.connected) return;
  let token: string | null = null;
  try {
    token = await services.bridge.loadCentreToken();
  } catch {
    // A store that cannot be read leaves the computer unconnected; the candidate can connect again.
  }
  if (typeof token !== 'string' || token === '') return;
  const { base, centreName, candidateName } = fields;
  centreSessionStore.set({ base, centreName, candidateName, token });
}

function failure(code: string): { ok: false; error: CentreError } {
  return { ok: false, error: { code, message: '', status: 0 } };
}

/**
 * Checks the access code with the centre before keeping anything; only an accepted code is
 * stored, and the session replaces the old one only then.
 */
export async function connectCentre(
  details: ConnectionDetails,
  services = defaultServices(),
): Promise<CentreResult<CentreSession>> {
  const transport: CentreTransport = (method, url, options) =>
    services.bridge.centre(method, url, options);
  const checked = await centreApi(transport).attempts({ base: details.base, token: details.code });
  if (!checked.ok) return checked;
  try {
    await services.bridge.saveCentreToken(details.code);
  } catch {
    return failure('token_not_kept');
  }
  const session: CentreSession = {
    base: details.base,
    token: details.code,
    centreName: details.centreName,
    candidateName: details.candidateName,
  };
  const fields: StoredFields = {
    base: session.base,
    centreName: session.centreName,
    candidateName: session.candidateName,
    connected: true,
  };
  try {
    services.storage?.setItem(CENTRE_KEY, JSON.stringify(fields));
  } catch {
    // The session holds for this run; the next start asks again.
  }
  // A new centre: what was known of the old one's answers no longer holds; this one just answered.
  forgetReach();
  noteCall('answered');
  centreSessionStore.set(session);
  return { ok: true, data: session };
}

/**
 * Asks the connected centre once whether it answers (the settings card's check); the outcome lands
 * in the centre's reach like that of any other call. Without a session nothing is asked.
 */
export async function checkCentre(services = defaultServices()): Promise<CentreResult<unknown>> {
  const session = centreSessionStore.get();
  if (!session) return failure(NOT_CONNECTED);
  const transport: CentreTransport = watchedTransport((method, url, options) =>
    services.bridge.centre(method, url, options),
  );
  return centreApi(transport).attempts({ base: session.base, token: session.token });
}

/** Forgets the access code; the address and names stay to fill the form again. */
export async function disconnectCentre(services = defaultServices()): Promise<void> {
  forgetReach();
  centreSessionStore.set(null);
  // Marked first, so that a host that fails to forget the code still never restores the session.
  const fields = readFields(services.storage);
  try {
    if (fields)
      services.storage?.setItem(CENTRE_KEY, JSON.stringify({ ...fields, connected: false }));
  } catch {
    // Nothing to mark without storage: the session was never restored from it either.
  }
  try {
    await services.bridge.clearCentreToken();
  } catch {
    // The mark above keeps the session closed.
  }
}
