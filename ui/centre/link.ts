// What a centre gives a candidate to connect this computer: its API base address and an access
// code, or one connection link carrying both and, optionally, the two display names:
//
//   kestrelon-ielts://connect?base=<address>&code=<access code>&centre=<centre>&candidate=<name>
//
// every value percent-encoded. The application does not register itself for this scheme: the
// candidate pastes the link into the settings screen.

import { judgeAddress } from '../../domain/protocol/address';

export const LINK_PREFIX = 'kestrelon-ielts://connect';

export interface ConnectionDetails {
  /** The centre's API base address, always ending in "/". */
  readonly base: string;
  /** The access code: the bearer token the centre issued to this candidate. */
  readonly code: string;
  readonly centreName: string;
  readonly candidateName: string;
}

export type Checked<T> =
  { readonly ok: true; readonly value: T } | { readonly ok: false; readonly code: string };

const NAME_LIMIT = 120;
const CODE_LIMIT = 4096;

/**
 * The base address as requests use it: https anywhere, plain http only on this computer's own
 * loopback names (the same rule the host's relay applies), no credentials, query or fragment.
 */
export function centreBase(address: string): Checked<string> {
  const text = address.trim();
  if (text === '') return { ok: false, code: 'missing_address' };
  // Credentials are refused before the scheme's security, as the relay does.
  const judged = judgeAddress(text);
  if (!judged.ok) return judged;
  const url = judged.url;
  if (url.search !== '' || url.hash !== '') return { ok: false, code: 'bad_url' };
  const path = url.pathname.endsWith('/') ? url.pathname : `${url.pathname}/`;
  return { ok: true, value: `${url.origin}${path}` };
}

// Visible text only: a code travels in a header, where a line break would end it.
// eslint-disable-next-line no-control-regex
const CONTROL = /[\u0000-\u001f\u007f]/;

export function accessCode(text: string): Checked<string> {
  const code = text.trim();
  if (code === '') return { ok: false, code: 'missing_code' };
  if (code.length > CODE_LIMIT || CONTROL.test(code) || /\s/.test(code)) {
    return { ok: false, code: 'bad_link' };
  }
  return { ok: true, value: code };
}

export function displayName(text: string | null | undefined): string {
  return (text ?? '').replace(/\s+/g, ' ').trim().slice(0, NAME_LIMIT).trim();
}

/** Checks what the candidate typed into the address and code fields. */
export function typedDetails(fields: {
  address: string;
  code: string;
  centreName?: string;
  candidateName?: string;
}): Checked<ConnectionDetails> {
  const base = centreBase(fields.address);
  if (!base.ok) return base;
  const code = accessCode(fields.code);
  if (!code.ok) return code;
  return {
    ok: true,
    value: {
      base: base.value,
      code: code.value,
      centreName: displayName(fields.centreName),
      candidateName: displayName(fields.candidateName),
    },
  };
}

/** Whether a pasted text is meant as a connection link rather than an address. */
export function looksLikeLink(text: string): boolean {
  return text.trim().toLowerCase().startsWith('kestrelon-ielts:');
}

export function parseConnectionLink(text: string): Checked<ConnectionDetails> {
  const trimmed = text.trim();
  if (!trimmed.toLowerCase().startsWith(LINK_PREFIX)) return { ok: false, code: 'bad_link' };
  const rest = trimmed.slice(LINK_PREFIX.length);
  if (rest !== '' && !rest.startsWith('?') && !rest.startsWith('/?')) {
    return { ok: false, code: 'bad_link' };
  }
  let params: URLSearchParams;
  try {
    params = new URLSearchParams(rest.slice(rest.indexOf('?') + 1));
  } catch {
    return { ok: false, code: 'bad_link' };
  }
  return typedDetails({
    address: params.get('base') ?? '',
    code: params.get('code') ?? '',
    centreName: params.get('centre') ?? '',
    candidateName: params.get('candidate') ?? '',
  });
}

export function connectionLink(details: ConnectionDetails): string {
  const params = new URLSearchParams({ base: details.base, code: details.code });
  if (details.centreName !== '') params.set('centre', details.centreName);
  if (details.candidateName !== '') params.set('candidate', details.candidateName);
  return `${LINK_PREFIX}?${params.toString()}`;
}

/** The settings form: a pasted link carries everything; otherwise the typed fields count. */
export function formDetails(fields: {
  address: string;
  code: string;
  centreName: string;
  candidateName: string;
}): Checked<ConnectionDetails> {
  return looksLikeLink(fields.address) ? parseConnectionLink(fields.address) : typedDetails(fields);
}
