// The current interface language and its catalogue. Each catalogue is its own module, so only
// the language in use is loaded; another is fetched when the language changes.
import { createStore } from '../state/store';
import { updatePreferences } from './apply';
import type { Catalogue } from './catalogues/en';
import { formatters, type Formatters } from './format';
import type { Language } from './preferences';

export interface Messages extends Formatters {
  readonly lang: Language;
  readonly m: Catalogue;
}

export const messagesStore = createStore<Messages | null>(null);

export async function loadCatalogue(lang: Language): Promise<Catalogue> {
  switch (lang) {
    case 'en':
      return (await import('./catalogues/en')).en;
    case 'ru':
      return (await import('./catalogues/ru')).ru;
    case 'uz':
      return (await import('./catalogues/uz')).uz;
  }
}

// Counts requests so that a slow catalogue cannot overwrite a language chosen after it.
let latest = 0;

/** Loads a language's catalogue and makes it current. */
export async function loadMessages(lang: Language): Promise<void> {
  const request = ++latest;
  const m = await loadCatalogue(lang);
  if (request !== latest) return;
  messagesStore.set({ lang, m, ...formatters(lang) });
  document.documentElement.setAttribute('lang', lang);
}

export async function setLanguage(lang: Language): Promise<void> {
  updatePreferences({ lang });
  await loadMessages(lang);
}
