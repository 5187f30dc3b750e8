// Which outside addresses the application uses: https anywhere, plain http only on this
// computer's own loopback names (the rule the host's relay and media download apply), and never
// an address carrying a user name or password. The centre's base address and every media link a
// centre hands out are judged by it.

export type AddressVerdict =
  | { readonly ok: true; readonly url: URL }
  | { readonly ok: false; readonly code: 'bad_url' | 'insecure_url' };

export function isLoopbackHost(host: string): boolean {
  const lower = host.toLowerCase();
  return (
    lower === '127.0.0.1' ||
    lower === '[::1]' ||
    lower === 'localhost' ||
    (lower.length > 10 && lower.endsWith('.localhost'))
  );
}

export function judgeAddress(address: string): AddressVerdict {
  let url: URL;
  try {
    url = new URL(address);
  } catch {
    return { ok: false, code: 'bad_url' };
  }
  if (url.protocol !== 'https:' && url.protocol !== 'http:') return { ok: false, code: 'bad_url' };
  if (url.hostname === '' || url.username !== '' || url.password !== '') {
    return { ok: false, code: 'bad_url' };
  }
  if (url.protocol === 'http:' && !isLoopbackHost(url.hostname)) {
    return { ok: false, code: 'insecure_url' };
  }
  return { ok: true, url };
}
