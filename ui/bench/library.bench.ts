// The library is rewritten whole after every burst of changes, and a room section changes it on
// every keystroke. This builds a library of 1,000 realistic attempts, makes one change (a
// keystroke in a room's Reading answer) and measures what the next save costs on the main
// thread: producing the save text, the whole save through the library with a host that answers
// at once, and, for comparison, the host bridge's encoding of the text into its request body.
// Prints the medians after the first save. Run with:
//   npx vitest bench --run bench/library.bench.ts
import { afterAll, bench } from 'vitest';
import { changeRoomWork } from '../library/document';
import { createLibrary } from '../library/library';
import { libraryText, serialiseLibrary } from '../library/serialise';
import { joinBytes } from '../bridge/saveBody';
import { buildLibrary } from './bigLibrary';

const built = buildLibrary();
let library = built.library;
let keystrokes = 0;
function typeOneCharacter(): void {
  keystrokes += 1;
  library = changeRoomWork(
    library,
    built.liveRoom,
    'reading',
    (w) => ({
      ...w,
      answers: { ...w.answers, '14': `river${'s'.repeat(keystrokes % 7)}` },
      seq: (w.seq ?? 0) + 1,
    }),
    keystrokes,
  );
}

const firstText = serialiseLibrary(library);
const textMs: number[] = [];
let lastText = firstText;

bench('one change, then the save text', () => {
  typeOneCharacter();
  const started = performance.now();
  const text = serialiseLibrary(library);
  const changed = text !== lastText;
  textMs.push(performance.now() - started);
  if (!changed) throw new Error('the change did not reach the text');
  lastText = text;
});

// The same through the library itself: the change goes through its store, the save compares the
// text with the last one written and hands it to a host that answers at once.
const service = createLibrary({ log: () => undefined });
const saveMs: number[] = [];
let written = 0;
await service.loadLibraryDocument({
  loadLibrary: async () => firstText,
  saveLibrary: async () => void (written += 1),
});
await service.saveLibraryNow();

bench('one change, then saveLibraryNow', async () => {
  service.updateRoomWork(built.liveRoom, 'reading', (w) => ({
    ...w,
    answers: { ...w.answers, '14': `x${saveMs.length}` },
  }));
  const started = performance.now();
  await service.saveLibraryNow();
  saveMs.push(performance.now() - started);
});

// Part of every save: the host bridge's worker joins the document's UTF-8 pieces (each record's
// cached encoding) into the request body; the page only lists the pieces. (Sending the text, or
// a JSON record around it, makes the engine flatten and encode the whole rope: measured here for
// comparison.)
const partsMs: number[] = [];
const encodeMs: number[] = [];
const jsonMs: number[] = [];
bench('the host request body for the save text', () => {
  typeOneCharacter();
  const text = serialiseLibrary(library);
  const saved = libraryText(library);
  let started = performance.now();
  const parts = saved.parts();
  partsMs.push(performance.now() - started);
  started = performance.now();
  const body = joinBytes(parts);
  encodeMs.push(performance.now() - started);
  started = performance.now();
  const record = JSON.stringify({ contents: text });
  jsonMs.push(performance.now() - started);
  if (body.byteLength < text.length || record.length < text.length)
    throw new Error('the body lost text');
});

const median = (values: number[]) =>
  [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)] ?? Number.NaN;

afterAll(() => {
  service.dispose();
  const lib = service.library.get();
  console.log(
    `library of ${lib.practice.length} practice attempts and ${lib.rooms.length} room records, ` +
      `${(firstText.length / 1_048_576).toFixed(1)} MiB of text`,
  );
  console.log(
    `save text after one change: median ${median(textMs).toFixed(3)} ms over ${textMs.length} saves`,
  );
  console.log(
    `saveLibraryNow after one change: median ${median(saveMs).toFixed(3)} ms over ${saveMs.length} saves (${written} writes)`,
  );
  console.log(
    `the page's list of pieces: median ${median(partsMs).toFixed(2)} ms; ` +
      `the worker's body of cached record bytes: median ${median(encodeMs).toFixed(1)} ms; ` +
      `as a JSON record it was ${median(jsonMs).toFixed(1)} ms (${encodeMs.length} saves)`,
  );
});
