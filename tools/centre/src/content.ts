// The tests a room can sit. The built-in practice test is imported from the interface's own
// content modules, so the centre serves exactly what the application ships.
import { fileURLToPath } from 'node:url';
import { join } from 'node:path';
import { testPackage as academic1 } from '../../../domain/content/academic-1/package';
import { answerKey } from '../../../domain/package/answerKey';
import { reviewMinutes, sectionMinutes, withoutAnswers } from '../../../domain/package/views';
import type {
  ListeningSection,
  ReadingSection,
  SectionContent,
  SectionKey,
  TestPackage,
  WritingSection,
} from '../../../domain/package/types';

export const SECTION_KEYS: readonly SectionKey[] = ['listening', 'reading', 'writing'];

export interface CentreTest {
  id: string;
  package: TestPackage;
  /** Folder holding the test's recordings and pictures. */
  mediaDir: string;
}

const practiceMedia = fileURLToPath(new URL('../../../assets/practice/', import.meta.url));

const TESTS: Record<string, CentreTest> = {
  'academic-1': {
    id: 'academic-1',
    package: academic1,
    mediaDir: join(practiceMedia, 'academic-1'),
  },
};

export function findTest(id: string): CentreTest | null {
  return Object.hasOwn(TESTS, id) ? (TESTS[id] ?? null) : null;
}

export function isSectionKey(value: unknown): value is SectionKey {
  return typeof value === 'string' && (SECTION_KEYS as readonly string[]).includes(value);
}

export function sectionContent(test: CentreTest, section: SectionKey): SectionContent | null {
  return test.package[section] ?? null;
}

export function defaultTiming(
  test: CentreTest,
  section: SectionKey,
): { minutes: number; review_minutes: number } {
  const content = sectionContent(test, section);
  return {
    minutes: sectionMinutes(content, section),
    review_minutes: reviewMinutes(content, section),
  };
}

/** What the candidate receives: Listening and Reading lose their answers and explanations. */
export function deliveredContent(test: CentreTest, section: SectionKey): SectionContent | null {
  const content = sectionContent(test, section);
  if (!content) return null;
  return section === 'writing' ? content : withoutAnswers(content);
}

export function questionCount(test: CentreTest, section: SectionKey): number {
  const content = sectionContent(test, section);
  if (!content) return 0;
  if (section === 'writing') return (content as WritingSection).tasks?.length ?? 0;
  return answerKey(section, content).length;
}

/** The media names a section refers to, each with its type. Only these names are ever served. */
export function mediaOf(test: CentreTest, section: SectionKey): Map<string, string> {
  const names = new Map<string, string>();
  const content = sectionContent(test, section);
  const add = (name: unknown) => {
    if (typeof name === 'string' && /^[A-Za-z0-9][A-Za-z0-9._-]*$/.test(name))
      names.set(name, contentType(name));
  };
  if (section === 'listening')
    (content as ListeningSection | null)?.parts?.forEach((p) => add(p.audio));
  if (section === 'reading')
    (content as ReadingSection | null)?.passages?.forEach((p) => add(p.image));
  if (section === 'writing')
    (content as WritingSection | null)?.tasks?.forEach((t) => add(t.image));
  return names;
}

function contentType(name: string): string {
  const ext = name.slice(name.lastIndexOf('.') + 1).toLowerCase();
  const types: Record<string, string> = {
    ogg: 'audio/ogg',
    mp3: 'audio/mpeg',
    m4a: 'audio/mp4',
    wav: 'audio/wav',
    aac: 'audio/aac',
    svg: 'image/svg+xml',
    png: 'image/png',
    jpg: 'image/jpeg',
    jpeg: 'image/jpeg',
  };
  return types[ext] ?? '';
}
