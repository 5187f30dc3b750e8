// @vitest-environment jsdom
import { act, useEffect } from 'react';
import type { Root } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { updatePreferences } from '../../i18n/apply';
import { installDomRoot } from '../../widgets/testing/domRoot';
import { useSamplePlayer, type SamplePlayer } from './useSamplePlayer';

let root: Root;
let made: HTMLAudioElement[];
let player: SamplePlayer;
// Each play() waits until the test settles it; `playStarts` settles the latest.
let pending: { resolve: () => void; reject: (error: Error) => void }[];

installDomRoot((_host, r) => {
  root = r;
});

beforeEach(() => {
  made = [];
  pending = [];
  const RealAudio = window.Audio;
  vi.stubGlobal('Audio', function Audio() {
    const element = new RealAudio();
    made.push(element);
    return element;
  });
  vi.stubGlobal(
    'fetch',
    vi.fn(() => Promise.resolve(new Response('OggS', { status: 200 }))),
  );
  vi.spyOn(URL, 'createObjectURL').mockImplementation(() => 'blob:sample');
  vi.spyOn(HTMLMediaElement.prototype, 'load').mockImplementation(() => undefined);
  vi.spyOn(HTMLMediaElement.prototype, 'pause').mockImplementation(function (
    this: HTMLMediaElement,
  ) {
    this.dispatchEvent(new Event('pause'));
  });
  vi.spyOn(HTMLMediaElement.prototype, 'play').mockImplementation(
    () => new Promise<void>((resolve, reject) => pending.push({ resolve, reject })),
  );
  updatePreferences({ volume: 0.8 });
});

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

function Harness({ onPlayer }: { onPlayer: (player: SamplePlayer) => void }) {
  const current = useSamplePlayer('./practice/soundcheck.ogg');
  useEffect(() => {
    onPlayer(current);
  });
  return null;
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

async function mount(): Promise<HTMLAudioElement> {
  await act(async () => {
    root.render(
      <Harness
        onPlayer={(current) => {
          player = current;
        }}
      />,
    );
    await settle();
  });
  const element = made.at(-1);
  if (!element) throw new Error('no audio element');
  return element;
}

async function press(): Promise<void> {
  await act(async () => {
    void player.play();
    await settle();
  });
}

async function playStarts(): Promise<void> {
  await act(async () => {
    pending.pop()?.resolve();
    await settle();
  });
}

function fire(element: HTMLAudioElement, ...types: string[]): void {
  act(() => {
    for (const type of types) element.dispatchEvent(new Event(type));
  });
}

describe('the sample player', () => {
  test('prepares the in-memory copy at once, at the preferred volume, and is idle', async () => {
    const element = await mount();
    expect(player.state).toBe('idle');
    expect(element.getAttribute('src')).toBe('blob:sample');
    expect(element.volume).toBeCloseTo(0.8, 6);
    act(() => updatePreferences({ volume: 0.3 }));
    expect(element.volume).toBeCloseTo(0.3, 6);
  });

  test('starting, playing, then ended when the sample reaches its end', async () => {
    const element = await mount();
    element.currentTime = 2;
    await press();
    expect(player.state).toBe('starting');
    expect(element.currentTime).toBe(0);
    await playStarts();
    expect(player.state).toBe('playing');
    // The page pauses a sample at its end and then reports the end.
    fire(element, 'pause', 'ended');
    expect(player.state).toBe('ended');
    await press();
    expect(player.state).toBe('starting');
  });

  test('the playing event alone is enough to show that sound comes; a pause from outside stops it', async () => {
    const element = await mount();
    await press();
    fire(element, 'playing');
    expect(player.state).toBe('playing');
    fire(element, 'pause');
    expect(player.state).toBe('idle');
  });

  test.each([
    ['refused by the page', async () => pending.shift()?.reject(new Error('NotAllowedError'))],
    ['broken', async (element: HTMLAudioElement) => element.dispatchEvent(new Event('error'))],
  ])('a sample %s fails, and a new press tries again', async (_name, breakIt) => {
    const element = await mount();
    await press();
    await act(async () => {
      await breakIt(element);
      await settle();
    });
    expect(player.state).toBe('failed');
    await press();
    expect(player.state).toBe('starting');
    await playStarts();
    expect(player.state).toBe('playing');
  });

  test('stop pauses at once, and a play that starts after the stop changes nothing', async () => {
    const element = await mount();
    await press();
    act(() => player.stop());
    expect(player.state).toBe('idle');
    await playStarts();
    expect(player.state).toBe('idle');
    // A press after a stop waits for its own play, not for the one before the stop.
    await press();
    act(() => player.stop());
    await press();
    await act(async () => {
      pending.shift()?.resolve();
      await settle();
    });
    expect(player.state).toBe('starting');
    await playStarts();
    expect(player.state).toBe('playing');
    act(() => player.stop());
    expect(player.state).toBe('idle');
    expect(HTMLMediaElement.prototype.pause).toHaveBeenCalled();
    expect(element.getAttribute('src')).toBe('blob:sample');
  });

  test('the sample stops and lets go of its copy when the player goes', async () => {
    const element = await mount();
    await press();
    await playStarts();
    const pauses = vi.mocked(HTMLMediaElement.prototype.pause).mock.calls.length;
    act(() => root.render(<div />));
    expect(vi.mocked(HTMLMediaElement.prototype.pause).mock.calls.length).toBe(pauses + 1);
    expect(element.getAttribute('src')).toBe(null);
    act(() => updatePreferences({ volume: 0.2 }));
    expect(element.volume).toBeCloseTo(0.8, 6);
  });
});
