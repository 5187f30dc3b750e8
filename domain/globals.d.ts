// What the domain uses beyond the language itself: present both in the page and in Node.
declare function structuredClone<T>(value: T): T;
// The WHATWG address parser, the same in the page and in Node; only what the domain reads.
declare class URL {
  constructor(url: string, base?: string);
  readonly protocol: string;
  readonly hostname: string;
  readonly username: string;
  readonly password: string;
  readonly search: string;
  readonly hash: string;
  readonly pathname: string;
  readonly origin: string;
}
