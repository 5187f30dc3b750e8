#!/usr/bin/env node
// Makes a built-in test's Listening recordings (and the sound-check sample) from its script,
// then writes the transcript with each line's start time as measured in the audio it produced.
// The script of academic-1 is dialogue.json, which also holds the sound check; every later test
// has its own script named after it (general-1.json) and no sound check.
//
// Every recording must last exactly as long as the catalogue says, so the speech is laid out
// first and the remaining time is shared out over the pauses in which candidates read the next
// questions; ordinary pauses between turns stay the same length everywhere.
//
// Usage: node tools/recordings/generate.mjs [--test general-1] [--only part1,soundcheck] [--keep]
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const RATE = 48000;
const BITRATE_KBPS = 23;
// Fixed so that running the generator again gives byte-identical files.
const SERIAL_BASE = 0x6b657374;

const LEAD_SECONDS = 0.6;
const TURN_GAP_SECONDS = 0.55;
const SAME_SPEAKER_GAP_SECONDS = 0.8;
const TAIL_MIN_SECONDS = 0.8;
// One unit of `wait` should give a candidate a few seconds to read; far more sounds broken.
const WAIT_UNIT_RANGE = [4, 45];

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '../..');
const assetsDir = join(root, 'assets/practice');
const prettier = join(root, 'ui/node_modules/.bin/prettier');

const args = process.argv.slice(2);
const keep = args.includes('--keep');
const onlyIndex = args.indexOf('--only');
const only = onlyIndex >= 0 ? new Set((args[onlyIndex + 1] ?? '').split(',')) : null;
const testIndex = args.indexOf('--test');
const testId = testIndex >= 0 ? (args[testIndex + 1] ?? '') : 'academic-1';
if (!/^[a-z]+-\d+$/.test(testId)) throw new Error(`not a test id: ${JSON.stringify(testId)}`);

const FIRST_TEST = 'academic-1';
const scriptPath = join(here, testId === FIRST_TEST ? 'dialogue.json' : `${testId}.json`);
const transcriptPath = join(root, `domain/content/${testId}/transcript.ts`);
const dialogue = JSON.parse(readFileSync(scriptPath, 'utf8'));
for (const part of dialogue.parts) {
  // Every recording of a test lives in the test's own folder.
  if (dirname(part.file) !== testId) throw new Error(`${part.file} is not under ${testId}/`);
}
const work = mkdtempSync(join(tmpdir(), 'recordings-'));

const TRANSCRIPT_HEAD = `// Written by tools/recordings/generate.mjs from tools/recordings/${basename(scriptPath)}, with each
// line's start as measured in the recording it made. Edit the dialogue and run it again.
import type { Transcript } from '../../package/types';

export const transcript: Transcript = `;

/** The transcript written last time, for runs that remake only some of the parts. */
function readTranscript() {
  const source = readFileSync(transcriptPath, 'utf8');
  const body = source.slice(source.indexOf('= ') + 2).replace(/;\s*$/, '');
  // The file is TypeScript formatted by prettier; its body is a plain object literal.
  return new Function(`return (${body});`)();
}

function run(command, commandArgs, options = {}) {
  return execFileSync(command, commandArgs, { encoding: 'utf8', ...options });
}

function schemeString(text) {
  return `"${text.replace(/\\/g, '\\\\').replace(/"/g, '\\"')}"`;
}

/** Synthesises every job ({ voice, text, out }) to a WAV file; festival jobs share one process. */
function synthesise(jobs) {
  const byFestivalVoice = new Map();
  for (const job of jobs) {
    const voice = dialogue.voices[job.voice];
    if (!voice) throw new Error(`unknown voice ${job.voice}`);
    if (voice.engine === 'flite') {
      run('flite', ['-voice', voice.name, '-t', job.text, '-o', job.out]);
    } else if (voice.engine === 'festival') {
      const list = byFestivalVoice.get(voice.name) ?? [];
      list.push(job);
      byFestivalVoice.set(voice.name, list);
    } else {
      throw new Error(`unknown engine ${voice.engine}`);
    }
  }
  for (const [name, list] of byFestivalVoice) {
    const script = [`(voice_${name})`]
      .concat(
        list.map(
          (job) =>
            `(utt.save.wave (SynthText ${schemeString(job.text)}) ${schemeString(job.out)} 'riff)`,
        ),
      )
      .join('\n');
    const file = join(work, `festival-${name}.scm`);
    writeFileSync(file, script);
    run('festival', ['-b', file]);
  }
}

/**
 * Turns a synthesised line into 48 kHz mono 16-bit samples: the engine's own leading and
 * trailing silence is cut so that the pauses are ours alone, the voice's pitch and tempo are
 * applied, and every line is brought to the same peak level so that voices match in loudness.
 */
function prepare(job) {
  const voice = dialogue.voices[job.voice];
  // Trim the start, reverse, trim the (former) end, and turn the line round again.
  const trim = ['silence', '1', '0.02', '0.3%', 'reverse'];
  const effects = [...trim, ...trim];
  if (voice.pitch) effects.push('pitch', String(voice.pitch));
  if (voice.tempo) effects.push('tempo', '-s', String(voice.tempo));
  effects.push('rate', '-v', String(RATE), 'gain', '-n', '-3');
  const raw = job.out.replace(/\.wav$/, '.raw');
  run('sox', [
    '-D',
    job.out,
    '-t',
    'raw',
    '-e',
    'signed-integer',
    '-b',
    '16',
    '-c',
    '1',
    '-r',
    String(RATE),
    raw,
    ...effects,
  ]);
  const samples = readFileSync(raw);
  if (samples.length === 0) throw new Error(`silent line: ${job.text}`);
  return samples;
}

function silence(seconds) {
  return Buffer.alloc(Math.round(seconds * RATE) * 2);
}

/**
 * Lays lines out on a timeline of exactly `seconds`: fixed pauses between turns, and the rest
 * of the time spread over the reading pauses in proportion to their `wait` weights (or, with no
 * weights, added at the end). Returns the buffers in order and each line's start sample.
 */
function layout(lines, samples, seconds, name) {
  const total = Math.round(seconds * RATE);
  const gaps = lines.map((line, i) => {
    if (i === lines.length - 1) return TAIL_MIN_SECONDS;
    return lines[i + 1].speaker === line.speaker ? SAME_SPEAKER_GAP_SECONDS : TURN_GAP_SECONDS;
  });
  const weights = lines.map((line) => line.wait ?? 0);
  const weightSum = weights.reduce((a, b) => a + b, 0);
  const speech = samples.reduce((a, b) => a + b.length / 2, 0);
  const fixed =
    Math.round(LEAD_SECONDS * RATE) + gaps.reduce((a, g) => a + Math.round(g * RATE), 0);
  const spare = total - speech - fixed;
  if (spare < 0) {
    throw new Error(`${name}: the script is ${(-spare / RATE).toFixed(1)} s too long`);
  }
  const unit = weightSum > 0 ? spare / RATE / weightSum : 0;
  if (weightSum > 0 && (unit < WAIT_UNIT_RANGE[0] || unit > WAIT_UNIT_RANGE[1])) {
    console.warn(`${name}: a reading pause unit of ${unit.toFixed(1)} s; adjust the script`);
  }
  const pieces = [silence(LEAD_SECONDS)];
  const starts = [];
  let at = pieces[0].length / 2;
  let given = 0;
  lines.forEach((line, i) => {
    starts.push(at);
    pieces.push(samples[i]);
    at += samples[i].length / 2;
    let gap = Math.round(gaps[i] * RATE);
    if (weightSum > 0) {
      const extra = Math.floor((spare * weights[i]) / weightSum);
      gap += extra;
      given += extra;
    }
    // The last pause takes whatever rounding left, so the length is exact to the sample.
    if (i === lines.length - 1) gap = total - at;
    pieces.push(Buffer.alloc(gap * 2));
    at += gap;
  });
  if (given > spare || at !== total) throw new Error(`${name}: layout does not add up`);
  console.log(
    `${name}: speech ${(speech / RATE).toFixed(1)} s, reading pause unit ${unit.toFixed(1)} s`,
  );
  return { pieces, starts };
}

/** Root mean square of samples [from, to) of 16-bit PCM, on a 0–1 scale. */
function rms(pcm, from, to) {
  let sum = 0;
  const first = Math.max(0, Math.floor(from));
  const last = Math.min(pcm.length / 2, Math.floor(to));
  for (let i = first; i < last; i++) sum += (pcm.readInt16LE(i * 2) / 32768) ** 2;
  return last > first ? Math.sqrt(sum / (last - first)) : 0;
}

/**
 * Proof that the transcript's times hold in the encoded file: just before each line starts the
 * recording is quiet, and just after it someone is speaking.
 */
function checkOnsets(pcm, starts, file) {
  for (const start of starts) {
    const before = rms(pcm, start - 0.25 * RATE, start - 0.03 * RATE);
    const after = rms(pcm, start, start + 0.5 * RATE);
    if (before > 0.005 || after < 0.02) {
      throw new Error(`${file}: no clear start at ${(start / RATE).toFixed(2)} s`);
    }
  }
}

function encode(pieces, starts, file, title, serial) {
  const raw = join(work, `${serial}.pcm`);
  writeFileSync(raw, Buffer.concat(pieces));
  mkdirSync(dirname(file), { recursive: true });
  run('opusenc', [
    '--quiet',
    '--raw',
    '--raw-rate',
    String(RATE),
    '--raw-chan',
    '1',
    '--raw-bits',
    '16',
    '--bitrate',
    String(BITRATE_KBPS),
    '--hard-cbr',
    '--serial',
    String(serial),
    '--title',
    title,
    '--artist',
    'Kestrelon IELTS',
    raw,
    file,
  ]);
  // Measured by decoding, as a player would: the decoder drops the encoder's pre-skip and
  // padding, so this is the length a candidate hears.
  const decodedPath = join(work, `${serial}.decoded.pcm`);
  run('opusdec', ['--quiet', '--no-dither', '--rate', String(RATE), file, decodedPath]);
  const decoded = readFileSync(decodedPath);
  const seconds = decoded.length / 2 / RATE;
  const level = rms(decoded, 0, decoded.length / 2);
  if (!(level > 0.01)) throw new Error(`${file} is (nearly) silent: RMS ${level}`);
  checkOnsets(decoded, starts, file);
  const info = run('opusinfo', [file]);
  const length = /Playback length: (.*)/.exec(info)?.[1] ?? '?';
  console.log(`  ${file}: ${seconds} s (opusinfo ${length.trim()}), RMS ${level.toFixed(3)}`);
  return seconds;
}

function makeSoundcheck() {
  const check = dialogue.soundcheck;
  const jobs = check.lines.map((text, i) => ({
    voice: check.voice,
    text,
    out: join(work, `soundcheck-${i}.wav`),
  }));
  synthesise(jobs);
  const lines = check.lines.map((text) => ({ speaker: 'sample', text }));
  const { pieces, starts } = layout(lines, jobs.map(prepare), check.seconds, 'soundcheck');
  encode(pieces, starts, join(assetsDir, check.file), 'Sound check', SERIAL_BASE);
}

function makePart(part) {
  const jobs = part.lines.map((line, i) => ({
    voice: part.speakers[line.speaker].voice,
    text: line.say ?? line.text,
    out: join(work, `part${part.number}-${String(i).padStart(3, '0')}.wav`),
  }));
  synthesise(jobs);
  const { pieces, starts } = layout(
    part.lines,
    jobs.map(prepare),
    part.seconds,
    `part${part.number}`,
  );
  const seconds = encode(
    pieces,
    starts,
    join(assetsDir, part.file),
    `Part ${part.number}: ${part.title}`,
    SERIAL_BASE + part.number,
  );
  if (Math.abs(seconds - part.seconds) > 0.0005) {
    throw new Error(`part${part.number}: encoded ${seconds} s instead of ${part.seconds} s`);
  }
  return {
    number: part.number,
    title: part.title,
    seconds,
    speakers: Object.fromEntries(
      Object.entries(part.speakers).map(([id, speaker]) => [id, speaker.label]),
    ),
    lines: part.lines.map((line, i) => ({
      speaker: part.speakers[line.speaker].label,
      text: line.text,
      at: Math.round((starts[i] / RATE) * 100) / 100,
    })),
  };
}

try {
  if (dialogue.soundcheck && (!only || only.has('soundcheck'))) makeSoundcheck();
  const previous = only && existsSync(transcriptPath) ? readTranscript() : { parts: [] };
  const parts = dialogue.parts.map((part) =>
    !only || only.has(`part${part.number}`)
      ? makePart(part)
      : previous.parts.find((p) => p.number === part.number),
  );
  if (parts.some((part) => !part)) throw new Error('generate every part at least once');
  writeFileSync(transcriptPath, TRANSCRIPT_HEAD + JSON.stringify({ parts }, null, 2) + ';\n');
  if (existsSync(prettier)) run(prettier, ['--write', '--log-level', 'warn', transcriptPath]);
  console.log(`wrote ${transcriptPath}`);
} finally {
  if (keep) console.log(`intermediate files kept in ${work}`);
  else rmSync(work, { recursive: true, force: true });
}
