// The built-in practice tests. Cards and the sitting screen read the outline and topics without
// loading a package; the package and the transcript are separate modules, loaded on demand.
import type {
  SectionKey,
  TestPackage,
  TestVariant,
  Transcript,
} from '../../../domain/package/types';

export interface SectionOutline {
  minutes: number;
  questions: number;
  /** Parts, passages or tasks. */
  parts: number;
}

export interface PracticeTestEntry {
  id: string;
  title: string;
  variant: TestVariant;
  outline: Record<SectionKey, SectionOutline>;
  topics: Record<SectionKey, readonly string[]>;
  /** Loads the package once per test id for the life of the program. */
  load(): Promise<TestPackage>;
  /** Loads the transcript document, used by the results screen. */
  transcript(): Promise<Transcript>;
  /** The address of a media file inside the application. */
  media(name: string): string;
}

// Keeps the module promise per test id; a failed load is forgotten so that a later call retries.
export function cachedPerTest<T>(
  cache: Map<string, Promise<T>>,
  id: string,
  load: () => Promise<T>,
): () => Promise<T> {
  return (): Promise<T> => {
    let pending = cache.get(id);
    if (pending === undefined) {
      pending = load();
      cache.set(id, pending);
      pending.catch(() => {
        if (cache.get(id) === pending) cache.delete(id);
      });
    }
    return pending;
  };
}

const packages = new Map<string, Promise<TestPackage>>();
const transcripts = new Map<string, Promise<Transcript>>();

function mediaFolder(id: string): (name: string) => string {
  return (name) => `./practice/${id}/${name}`;
}

export const PRACTICE_TESTS: readonly PracticeTestEntry[] = [
  {
    id: 'academic-1',
    title: 'Academic Practice Test 1',
    variant: 'academic',
    outline: {
      listening: { minutes: 22, questions: 40, parts: 4 },
      reading: { minutes: 60, questions: 40, parts: 3 },
      writing: { minutes: 60, questions: 2, parts: 2 },
    },
    topics: {
      listening: [
        'Booking a bicycle repair',
        'A new riverside park',
        'A student research project',
        'How honeybees control heat',
      ],
      reading: [
        'A short history of the pencil',
        'Cities that breathe',
        'Does boredom have a purpose?',
      ],
      writing: ['Young people\u2019s leisure time, 2000\u20132020', 'Working from home'],
    },
    load: cachedPerTest(packages, 'academic-1', () =>
      import('../../../domain/content/academic-1/package').then((module) => module.testPackage),
    ),
    transcript: cachedPerTest(transcripts, 'academic-1', () =>
      import('../../../domain/content/academic-1/transcript').then((module) => module.transcript),
    ),
    media: mediaFolder('academic-1'),
  },
  {
    id: 'general-1',
    title: 'General Training Practice Test 1',
    variant: 'general',
    outline: {
      listening: { minutes: 22, questions: 40, parts: 4 },
      reading: { minutes: 60, questions: 40, parts: 3 },
      writing: { minutes: 60, questions: 2, parts: 2 },
    },
    topics: {
      listening: [
        'Arranging a house move',
        'A leisure centre reopens',
        'Planning a work placement',
        'Helping hedgehogs in British gardens',
      ],
      reading: [
        'Evening classes this autumn',
        'Working at a garden centre',
        'Britain\u2019s lidos',
      ],
      writing: ['A letter to a neighbour', 'Helping local shops survive'],
    },
    load: cachedPerTest(packages, 'general-1', () =>
      import('../../../domain/content/general-1/package').then((module) => module.testPackage),
    ),
    transcript: cachedPerTest(transcripts, 'general-1', () =>
      import('../../../domain/content/general-1/transcript').then((module) => module.transcript),
    ),
    media: mediaFolder('general-1'),
  },
];

export function practiceTest(id: string): PracticeTestEntry | undefined {
  return PRACTICE_TESTS.find((entry) => entry.id === id);
}
