// The one way from the interface to the host. With a host every operation is a command on the
// channel; in a plain browser (the preview) the same operations fall back to browser facilities.
import {
  callHost,
  callHostForBytes,
  callHostWithBytes,
  callHostWithText,
  hostPresent,
} from './channel';
import { createBodySender, joinBytes, type BodyPort } from './saveBody';

export interface BootFacts {
  readonly version: string;
  readonly platform: string;
  readonly os: string;
  readonly arch: string;
  readonly device_id: string;
  readonly device_name: string;
  readonly data_dir: string;
  readonly library_path: string;
}

export interface PdfOptions {
  readonly title: string;
  readonly label: string;
  readonly reveal: boolean;
}

export interface CentreCallOptions {
  readonly token?: string | null;
  readonly body?: unknown;
  readonly idempotency?: string | null;
}

export interface CentreAnswer {
  readonly status: number;
  readonly body: unknown;
}

export interface HostBridge {
  boot(): Promise<BootFacts>;
  loadLibrary(): Promise<string | null>;
  /** `body`, when given, yields the same document as UTF-8 bytes (the host sends those). */
  /** `parts`, when given, yields the same document as UTF-8 pieces, cheaper to send than the text. */
  saveLibrary(text: string, parts?: () => readonly Uint8Array[]): Promise<void>;
  openDataDir(): Promise<void>;
  /** Resolves to the saved file's path (or, in the preview, the download's name); null when cancelled. */
  savePdf(name: string, bytes: Uint8Array, options: PdfOptions): Promise<string | null>;
  openUrl(url: string): Promise<void>;
  centre(method: string, url: string, options?: CentreCallOptions): Promise<CentreAnswer>;
  media(url: string): Promise<ArrayBuffer>;
  /** The centre's access code, kept by the host in the desktop's secret store; null when none. */
  loadCentreToken(): Promise<string | null>;
  saveCentreToken(token: string): Promise<void>;
  clearCentreToken(): Promise<void>;
  /**
   * A room section's file kept in the data folder, so that the section reopens without the
   * centre. Resolves false when it could not be kept (and always without a host).
   */
  storeRoomMedia(
    attempt: string,
    section: string,
    name: string,
    bytes: ArrayBuffer,
    contentType: string,
  ): Promise<boolean>;
  /** A file kept by `storeRoomMedia`; null when there is none. */
  loadRoomMedia(attempt: string, section: string, name: string): Promise<ArrayBuffer | null>;
  /** Removes a section's kept files (every section's when none is named); never fails. */
  dropRoomMedia(attempt: string, section?: string): Promise<void>;
}

export const LIBRARY_KEY = 'ielts.library.v1';
export const DEVICE_KEY = 'ielts.device.v1';
export const APP_VERSION = '2.0.0';
/** The scheme word in front of the centre's access token. */
export const AUTH_SCHEME = 'Bearer';
const DIRECT_TIMEOUT_MS = 40_000;
const DOWNLOAD_RELEASE_MS = 4_000;

export function createHostBridge(): HostBridge {
  const sendBody = createBodySender(
    () =>
      typeof Worker === 'undefined'
        ? null
        : (new Worker(new URL('./saveWorker.ts', import.meta.url), {
            type: 'module',
          }) as unknown as BodyPort),
    async (parts) => {
      await callHostWithText<null>('library_save', joinBytes(parts));
    },
  );
  return {
    boot: () => callHost<BootFacts>('boot'),
    loadLibrary: () => callHost<string | null>('library_load'),
    saveLibrary: async (contents, parts) => {
      await (parts ? sendBody(parts()) : callHostWithText<null>('library_save', contents));
    },
    openDataDir: async () => {
      await callHost<null>('open_data_dir');
    },
    savePdf: (name, bytes, { title, label, reveal }) =>
      callHostWithBytes<string | null>('save_pdf', bytes, {
        'x-name': encodeURIComponent(name),
        'x-title': encodeURIComponent(title),
        'x-label': encodeURIComponent(label),
        'x-reveal': reveal ? '1' : '0',
      }),
    openUrl: async (url) => {
      await callHost<null>('open_url', { url });
    },
    centre: (method, url, options = {}) =>
      callHost<CentreAnswer>('centre_call', {
        method,
        url,
        token: options.token ?? null,
        body: options.body ?? null,
        idempotency: options.idempotency ?? null,
      }),
    media: (url) => callHostForBytes('media_fetch', { url }),
    loadCentreToken: () => callHost<string | null>('centre_token_load'),
    saveCentreToken: async (token) => {
      await callHost<null>('centre_token_save', { token });
    },
    clearCentreToken: async () => {
      await callHost<null>('centre_token_clear');
    },
    storeRoomMedia: (attempt, section, name, bytes, contentType) =>
      // Header values are ASCII: the texts travel percent-encoded, as save_pdf's do.
      callHostWithBytes<null>('room_media_store', new Uint8Array(bytes), {
        'x-attempt': encodeURIComponent(attempt),
        'x-section': encodeURIComponent(section),
        'x-name': encodeURIComponent(name),
        'x-content-type': contentType,
      }).then(
        () => true,
        () => false,
      ),
    loadRoomMedia: (attempt, section, name) =>
      callHostForBytes('room_media_load', { attempt, section, name }).catch(() => null),
    dropRoomMedia: async (attempt, section) => {
      await callHost<null>('room_media_drop', section ? { attempt, section } : { attempt }).catch(
        () => null,
      );
    },
  };
}

// Characters that no file system accepts in a name, and control characters.
// eslint-disable-next-line no-control-regex
const UNSAFE_NAME = /[<>:"/\\|?*\u0000-\u001f]+/g;

export function cleanDownloadName(name: string): string {
  const cleaned = name.replace(UNSAFE_NAME, ' ').replace(/\s+/g, ' ').trim().slice(0, 90).trim();
  return cleaned === '' ? 'Kestrelon IELTS' : cleaned;
}

function storageGet(key: string): string | null {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}

export function previewDeviceId(): string {
  const stored = storageGet(DEVICE_KEY);
  if (stored !== null && /^[0-9a-f]{32}$/.test(stored)) return stored;
  const made = crypto.randomUUID().replace(/-/g, '');
  try {
    localStorage.setItem(DEVICE_KEY, made);
  } catch {
    // Without storage the id lasts for this run only.
  }
  return made;
}

export function previewBootFacts(userAgent: string): BootFacts {
  return {
    version: APP_VERSION,
    platform: 'web',
    os: userAgent.includes('Windows') ? 'Windows' : 'Linux',
    arch: 'x86_64',
    device_id: previewDeviceId(),
    device_name: 'Browser preview',
    data_dir: 'Browser storage',
    library_path: `localStorage › ${LIBRARY_KEY}`,
  };
}

function parsedOrNull(text: string): unknown {
  if (text === '') return null;
  try {
    return JSON.parse(text);
  } catch {
    return null;
  }
}

async function directCentreCall(
  method: string,
  url: string,
  { token, body, idempotency }: CentreCallOptions,
): Promise<CentreAnswer> {
  const headers: Record<string, string> = { Accept: 'application/json' };
  if (token) headers.Authorization = `${AUTH_SCHEME} ${token}`;
  if (idempotency) headers['Idempotency-Key'] = idempotency;
  const hasBody = body !== undefined && body !== null;
  if (hasBody) headers['Content-Type'] = 'application/json';
  const abort = new AbortController();
  const timer = setTimeout(() => abort.abort(), DIRECT_TIMEOUT_MS);
  try {
    const answer = await fetch(url, {
      method,
      headers,
      body: hasBody ? JSON.stringify(body) : undefined,
      signal: abort.signal,
    });
    return { status: answer.status, body: parsedOrNull(await answer.text()) };
  } catch {
    throw abort.signal.aborted ? 'timeout' : 'network';
  } finally {
    clearTimeout(timer);
  }
}

export function createBrowserBridge(): HostBridge {
  // Without a host there is no secret store: the access code lasts for this run only and never
  // touches the browser's storage.
  let centreToken: string | null = null;
  return {
    boot: async () => previewBootFacts(navigator.userAgent),
    loadLibrary: async () => storageGet(LIBRARY_KEY),
    saveLibrary: async (text) => {
      localStorage.setItem(LIBRARY_KEY, text);
    },
    openDataDir: async () => undefined,
    savePdf: async (name, bytes) => {
      const fileName = `${cleanDownloadName(name)}.pdf`;
      const href = URL.createObjectURL(
        new Blob([bytes as Uint8Array<ArrayBuffer>], { type: 'application/pdf' }),
      );
      const link = document.createElement('a');
      link.href = href;
      link.download = fileName;
      link.click();
      setTimeout(() => URL.revokeObjectURL(href), DOWNLOAD_RELEASE_MS);
      return fileName;
    },
    openUrl: async (url) => {
      window.open(url, '_blank', 'noopener,noreferrer');
    },
    centre: (method, url, options = {}) => directCentreCall(method, url, options),
    media: async (url) => {
      const answer = await fetch(url);
      if (!answer.ok) throw 'media_unavailable';
      return answer.arrayBuffer();
    },
    loadCentreToken: async () => centreToken,
    saveCentreToken: async (token) => {
      centreToken = token;
    },
    clearCentreToken: async () => {
      centreToken = null;
    },
    // The browser keeps no files: a section there always needs the centre to reopen.
    storeRoomMedia: async () => false,
    loadRoomMedia: async () => null,
    dropRoomMedia: async () => undefined,
  };
}

export const bridge: HostBridge =
  typeof location !== 'undefined' && hostPresent() ? createHostBridge() : createBrowserBridge();
