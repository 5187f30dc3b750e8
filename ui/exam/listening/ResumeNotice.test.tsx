// @vitest-environment jsdom
import { act } from 'react';
import type { Root } from 'react-dom/client';
import { afterEach, describe, expect, test } from 'vitest';
import { en } from '../../i18n/catalogues/en';
import { ru } from '../../i18n/catalogues/ru';
import { uz } from '../../i18n/catalogues/uz';
import { formatters } from '../../i18n/format';
import { messagesStore } from '../../i18n/messages';
import { installDomRoot } from '../../widgets/testing/domRoot';
import { ResumeNoticeView } from './ResumeNotice';
import {
  forgetOpenings,
  resumeNoticeStore,
  sectionKey,
  type ResumeNotice,
} from './resumeNoticeRule';

let host: HTMLDivElement;
let root: Root;
installDomRoot((h, r) => {
  host = h;
  root = r;
});
afterEach(() => {
  act(() => {
    forgetOpenings();
    messagesStore.set({ lang: 'en', m: en, ...formatters('en') });
  });
});

const SECTION = { kind: 'practice', id: 'att-1', section: 'listening' };
const CATALOGUES = { en, ru, uz } as const;

function show(notice: ResumeNotice, lang: keyof typeof CATALOGUES = 'en', section = SECTION) {
  act(() => {
    messagesStore.set({ lang, m: CATALOGUES[lang], ...formatters(lang) });
    resumeNoticeStore.set({ key: sectionKey(SECTION), notice });
    root.render(<ResumeNoticeView session={section} />);
  });
}

const text = (): string | null => host.querySelector('.resume-notice p')?.textContent ?? null;

describe('the notice of a strict section opened again', () => {
  test.each<[keyof typeof CATALOGUES, ResumeNotice, string]>([
    [
      'en',
      { kind: 'at', part: 0, offset: 35.4 },
      'The recording went on while the app was closed. You are now at Part 1, about 0:35.',
    ],
    [
      'en',
      { kind: 'at', part: 1, offset: 71.3 },
      'The recording went on while the app was closed. You are now at Part 2, about 1:11.',
    ],
    [
      'en',
      { kind: 'start', part: 2 },
      'The recording went on while the app was closed. Part 3 plays from its beginning.',
    ],
    [
      'en',
      { kind: 'finished' },
      'The recording went on while the app was closed and has now finished.',
    ],
    [
      'ru',
      { kind: 'at', part: 1, offset: 11.3 },
      'Пока приложение было закрыто, запись продолжала звучать. Сейчас идёт часть 2, примерно 0:11.',
    ],
    [
      'uz',
      { kind: 'at', part: 1, offset: 11.3 },
      'Ilova yopiq turganida audioyozuv davom etdi. Hozir 2-qism, taxminan 0:11 joyi eshittirilmoqda.',
    ],
  ])('%s: %j', (lang, notice, expected) => {
    show(notice, lang);
    expect(text()).toBe(expected);
    expect(host.querySelector('.resume-notice')?.getAttribute('role')).toBe('status');
  });

  test('the candidate puts it away, and it does not come back', () => {
    show({ kind: 'finished' });
    const ok = host.querySelector<HTMLButtonElement>('.resume-notice-ok');
    expect(ok?.textContent).toBe('OK');
    act(() => ok?.click());
    expect(host.querySelector('.resume-notice')).toBeNull();
    expect(resumeNoticeStore.get()).toBeNull();
  });

  test('another section shows nothing of it', () => {
    show({ kind: 'finished' }, 'en', { ...SECTION, id: 'att-2' });
    expect(host.querySelector('.resume-notice')).toBeNull();
  });
});
