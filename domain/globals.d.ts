// What the domain uses beyond the language itself: present both in the page and in Node.
declare function structuredClone<T>(value: T): T;
