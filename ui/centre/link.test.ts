import { describe, expect, test } from 'vitest';
import {
  centreBase,
  connectionLink,
  looksLikeLink,
  parseConnectionLink,
  typedDetails,
} from './link';

describe('centre addresses', () => {
  test.each([
    ['https://centre.example.uz', { ok: true, value: 'https://centre.example.uz/' }],
    ['  https://centre.example.uz/api  ', { ok: true, value: 'https://centre.example.uz/api/' }],
    [
      'HTTPS://Centre.Example.UZ:8443/api/',
      { ok: true, value: 'https://centre.example.uz:8443/api/' },
    ],
    ['http://centre.localhost:8765/', { ok: true, value: 'http://centre.localhost:8765/' }],
    ['http://127.0.0.1:9000', { ok: true, value: 'http://127.0.0.1:9000/' }],
    ['http://[::1]:9000/', { ok: true, value: 'http://[::1]:9000/' }],
    ['http://localhost/', { ok: true, value: 'http://localhost/' }],
    ['http://centre.example.uz/', { ok: false, code: 'insecure_url' }],
    ['http://localhost.example.uz/', { ok: false, code: 'insecure_url' }],
    ['http://127.0.0.2/', { ok: false, code: 'insecure_url' }],
    ['ftp://centre.example.uz/', { ok: false, code: 'bad_url' }],
    ['javascript:alert(1)', { ok: false, code: 'bad_url' }],
    ['centre.example.uz', { ok: false, code: 'bad_url' }],
    ['https://user:pass@centre.example.uz/', { ok: false, code: 'bad_url' }],
    ['https://centre.example.uz/?next=1', { ok: false, code: 'bad_url' }],
    ['https://centre.example.uz/#x', { ok: false, code: 'bad_url' }],
    ['   ', { ok: false, code: 'missing_address' }],
  ])('%s', (address, expected) => {
    expect(centreBase(address)).toEqual(expected);
  });
});

describe('connection links', () => {
  const good = {
    base: 'https://centre.example.uz/api/',
    code: 'k3y+/=Zz',
    centreName: 'Registan Learning Centre',
    candidateName: 'Aziza Karimova',
  };

  test('a built link reads back to the same details, awkward characters included', () => {
    const link = connectionLink(good);
    expect(link.startsWith('kestrelon-ielts://connect?base=https%3A%2F%2F')).toBe(true);
    expect(parseConnectionLink(link)).toEqual({ ok: true, value: good });
    expect(looksLikeLink(` ${link}`)).toBe(true);
    expect(looksLikeLink(good.base)).toBe(false);
  });

  test.each([
    [
      'names are optional',
      'kestrelon-ielts://connect?base=http%3A%2F%2Fcentre.localhost%3A8765%2F&code=abc',
      {
        ok: true,
        value: {
          base: 'http://centre.localhost:8765/',
          code: 'abc',
          centreName: '',
          candidateName: '',
        },
      },
    ],
    [
      'names are tidied',
      'kestrelon-ielts://connect/?code=abc&base=https%3A%2F%2Fc.uz&centre=%20%20Big%0A%20Centre%20&candidate=',
      {
        ok: true,
        value: { base: 'https://c.uz/', code: 'abc', centreName: 'Big Centre', candidateName: '' },
      },
    ],
    [
      'no code',
      'kestrelon-ielts://connect?base=https%3A%2F%2Fc.uz',
      { ok: false, code: 'missing_code' },
    ],
    ['no address', 'kestrelon-ielts://connect?code=abc', { ok: false, code: 'missing_address' }],
    [
      'a plain http address elsewhere',
      'kestrelon-ielts://connect?base=http%3A%2F%2Fc.uz%2F&code=abc',
      { ok: false, code: 'insecure_url' },
    ],
    [
      'another scheme',
      'https://c.uz/connect?base=https%3A%2F%2Fc.uz&code=abc',
      { ok: false, code: 'bad_link' },
    ],
    [
      'another action',
      'kestrelon-ielts://connectx?base=https%3A%2F%2Fc.uz&code=abc',
      { ok: false, code: 'bad_link' },
    ],
    [
      'a code with a line break',
      'kestrelon-ielts://connect?base=https%3A%2F%2Fc.uz&code=ab%0D%0AX-Evil%3A%201',
      { ok: false, code: 'bad_link' },
    ],
    ['empty', '', { ok: false, code: 'bad_link' }],
  ])('%s', (_name, link, expected) => {
    expect(parseConnectionLink(link)).toEqual(expected);
  });

  test('typed details check the address before the code', () => {
    expect(typedDetails({ address: 'http://c.uz', code: '' })).toEqual({
      ok: false,
      code: 'insecure_url',
    });
    expect(typedDetails({ address: 'https://c.uz', code: ' ' })).toEqual({
      ok: false,
      code: 'missing_code',
    });
  });
});
