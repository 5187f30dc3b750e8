// Transient notices. At most three are visible: a new one pushes out the oldest.
import { realScheduler, type Scheduler } from './scheduler';
import { createStore, type ObservableStore } from './store';

export type ToastTone = 'info' | 'error';

export interface ToastAction {
  readonly label: string;
  readonly run: () => void;
}

export interface Toast {
  readonly id: number;
  readonly message: string;
  readonly tone: ToastTone;
  readonly action?: ToastAction;
  readonly ms: number;
}

export interface ToastOptions {
  readonly tone?: ToastTone;
  readonly action?: ToastAction;
  readonly ms?: number;
}

const VISIBLE = 3;
const WITH_ACTION_MS = 6000;
const PLAIN_MS = 3200;

export interface ToastList {
  readonly store: ObservableStore<readonly Toast[]>;
  show(message: string, options?: ToastOptions): number;
  dismiss(id: number): void;
  runAction(id: number): void;
}

export function createToastList(scheduler: Scheduler): ToastList {
  const store = createStore<readonly Toast[]>([]);
  let nextId = 1;
  const dismiss = (id: number): void =>
    store.set((list) => (list.some((t) => t.id === id) ? list.filter((t) => t.id !== id) : list));
  return {
    store,
    show(message, { tone = 'info', action, ms } = {}) {
      const toast: Toast = {
        id: nextId++,
        message,
        tone,
        ...(action ? { action } : {}),
        ms: ms ?? (action ? WITH_ACTION_MS : PLAIN_MS),
      };
      store.set((list) => [...list.slice(-(VISIBLE - 1)), toast]);
      scheduler.after(toast.ms, () => dismiss(toast.id));
      return toast.id;
    },
    dismiss,
    runAction(id) {
      const toast = store.get().find((t) => t.id === id);
      if (!toast?.action) return;
      dismiss(id);
      toast.action.run();
    },
  };
}

const toasts = createToastList(realScheduler);

export const toastStore = toasts.store;
export const showToast = toasts.show;
export const dismissToast = toasts.dismiss;
export const runToastAction = toasts.runAction;
