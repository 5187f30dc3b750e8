// The sidebar's navigation list and its badge.
import type { Library } from '../library/types';
import type { IconName } from '../widgets/icons';
import type { ScreenName } from '../state/route';

export interface NavItem {
  readonly key: 'home' | 'practice' | 'history' | 'notebook' | 'settings' | 'about';
  readonly icon: IconName;
  readonly screen: 'home' | 'practice' | 'history' | 'notebook' | 'settings' | 'about';
  readonly also: readonly ScreenName[];
}

export const NAV_ITEMS: readonly NavItem[] = [
  { key: 'home', icon: 'home', screen: 'home', also: [] },
  { key: 'practice', icon: 'headphones', screen: 'practice', also: [] },
  { key: 'history', icon: 'chart', screen: 'history', also: ['results'] },
  { key: 'notebook', icon: 'notebook', screen: 'notebook', also: [] },
  { key: 'settings', icon: 'settings', screen: 'settings', also: [] },
  { key: 'about', icon: 'info', screen: 'about', also: [] },
];

export function isCurrent(item: NavItem, screen: ScreenName): boolean {
  return item.screen === screen || item.also.includes(screen);
}

/** Handed-in practice attempts plus room attempts that are no longer running. */
export function finishedCount(library: Library): number {
  const practice = library.practice.filter((a) => a.status === 'submitted').length;
  const rooms = library.rooms.filter((r) => r.attempt?.status !== 'in_progress').length;
  return practice + rooms;
}
