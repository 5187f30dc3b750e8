// @vitest-environment jsdom
import { act } from 'react';
import type { Root } from 'react-dom/client';
import { installDomRoot } from '../../widgets/testing/domRoot';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { preferencesStore, updatePreferences } from '../../i18n/apply';
import { SoundCheck } from './SoundCheck';

let host: HTMLDivElement;
let root: Root;
let played: HTMLMediaElement[];
let paused: number;
let refuse: boolean;

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});
installDomRoot((h, r) => {
  host = h;
  root = r;
});

beforeEach(() => {
  played = [];
  paused = 0;
  refuse = false;
  vi.stubGlobal(
    'fetch',
    vi.fn(() => Promise.resolve(new Response('OggS', { status: 200 }))),
  );
  vi.spyOn(URL, 'createObjectURL').mockImplementation(() => 'blob:sample');
  vi.spyOn(HTMLMediaElement.prototype, 'load').mockImplementation(() => undefined);
  vi.spyOn(HTMLMediaElement.prototype, 'pause').mockImplementation(() => {
    paused += 1;
  });
  vi.spyOn(HTMLMediaElement.prototype, 'play').mockImplementation(function (
    this: HTMLMediaElement,
  ) {
    played.push(this);
    return refuse
      ? Promise.reject(new DOMException('refused', 'NotAllowedError'))
      : Promise.resolve();
  });
  updatePreferences({ volume: 0.8 });
});

function draw(heard = false, onHeardChange: (heard: boolean) => void = () => undefined): void {
  act(() => root.render(<SoundCheck heard={heard} onHeardChange={onHeardChange} />));
}

const sampleButton = (): HTMLButtonElement => {
  const button = [...host.querySelectorAll('button')].find((b) =>
    /sample|Playing/.test(b.textContent ?? ''),
  );
  if (!button) throw new Error('no sample button');
  return button;
};

async function press(button: HTMLButtonElement): Promise<void> {
  await act(async () => {
    button.click();
    await new Promise((resolve) => setTimeout(resolve, 0));
  });
}

describe('sound check', () => {
  test('shows the title, the text and the controls', () => {
    draw();
    expect(host.querySelector('h2')?.textContent).toBe('Sound check');
    expect(host.textContent).toContain(
      'Put your headphones on and play the sample. Adjust the volume with the slider beside it until you hear it clearly.',
    );
    expect(sampleButton().textContent).toBe('Play the sample');
    expect(host.querySelector('input[type="range"]')?.getAttribute('aria-label')).toBe('Volume');
    expect(host.querySelector('label.sound-check-tick')?.textContent).toBe('I can hear it clearly');
  });

  test('the sample plays from its in-memory copy, from 0, and the button waits for its end', async () => {
    draw();
    await press(sampleButton());
    expect(played).toHaveLength(1);
    const audio = played[0] as HTMLMediaElement;
    expect(audio.src).toBe('blob:sample');
    expect(audio.currentTime).toBe(0);
    expect(sampleButton().disabled).toBe(true);
    expect(sampleButton().textContent).toBe('Playing…');
    act(() => {
      audio.dispatchEvent(new Event('ended'));
    });
    expect(sampleButton().disabled).toBe(false);
    expect(sampleButton().textContent).toBe('Play the sample');
  });

  test('a refused play gives the button back at once', async () => {
    refuse = true;
    draw();
    await press(sampleButton());
    expect(sampleButton().disabled).toBe(false);
    expect(sampleButton().textContent).toBe('Play the sample');
  });

  test('the volume follows the preference at once, from the panel’s slider too', async () => {
    draw();
    await press(sampleButton());
    const audio = played[0] as HTMLMediaElement;
    expect(audio.volume).toBeCloseTo(0.8, 6);
    const slider = host.querySelector<HTMLInputElement>('input[type="range"]');
    if (!slider) throw new Error('no slider');
    act(() => {
      const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')?.set;
      setValue?.call(slider, '0.35');
      slider.dispatchEvent(new Event('input', { bubbles: true }));
    });
    expect(preferencesStore.get().volume).toBeCloseTo(0.35, 6);
    expect(audio.volume).toBeCloseTo(0.35, 6);
  });

  test('the tick is reported to the screen and the sample stops when the panel goes', async () => {
    const changes: boolean[] = [];
    draw(false, (heard) => changes.push(heard));
    const tick = host.querySelector<HTMLInputElement>('input[type="checkbox"]');
    act(() => tick?.click());
    expect(changes).toEqual([true]);
    await press(sampleButton());
    const before = paused;
    act(() => root.render(<div />));
    expect(paused).toBe(before + 1);
  });
});
