// The notification list and its removal timers, kept apart from React so the id and
// replacement rules can be tested on their own.

export type ToastActionVariant = "default" | "outline" | "secondary" | "ghost" | "destructive";

export interface ToastAction {
  /** Also the button's identity within its notification, so labels are distinct. */
  label: string;
  variant?: ToastActionVariant;
  onClick: () => void;
}

export interface ToastInput {
  id?: string;
  title: string;
  description?: string;
  durationMs?: number;
  actions?: ToastAction[];
}

export interface ToastRecord extends ToastInput {
  id: string;
  durationMs: number;
}

export const defaultToastDurationMs = 5000;

const idAlphabet = "0123456789abcdefghijklmnopqrstuvwxyz";

/** "toast-", the time in ms, "-", and six random digits or lower-case letters. */
export function makeToastId(now: number, random: () => number = Math.random): string {
  let suffix = "";
  for (let index = 0; index < 6; index += 1) {
    suffix += idAlphabet[Math.floor(random() * idAlphabet.length) % idAlphabet.length];
  }
  return `toast-${now}-${suffix}`;
}

/** The list after showing `record`: an id already shown is replaced and moves to the end. */
export function upsertToast(list: readonly ToastRecord[], record: ToastRecord): ToastRecord[] {
  return [...list.filter((item) => item.id !== record.id), record];
}

export interface TimerApi {
  setTimeout(callback: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
  now(): number;
  random(): number;
}

const browserTimers: TimerApi = {
  setTimeout: (callback, ms) => globalThis.setTimeout(callback, ms),
  clearTimeout: (handle) => globalThis.clearTimeout(handle as ReturnType<typeof setTimeout>),
  now: () => Date.now(),
  random: () => Math.random(),
};

export interface ToastStore {
  toast(input: ToastInput): string;
  dismiss(id: string): void;
  subscribe(listener: () => void): () => void;
  getSnapshot(): readonly ToastRecord[];
  /** Cancels every pending timer (the provider went away). */
  dispose(): void;
}

export function createToastStore(timers: TimerApi = browserTimers): ToastStore {
  let list: readonly ToastRecord[] = [];
  const pending = new Map<string, unknown>();
  const listeners = new Set<() => void>();

  const publish = (next: readonly ToastRecord[]) => {
    list = next;
    for (const listener of listeners) listener();
  };

  const cancelTimer = (id: string) => {
    if (!pending.has(id)) return;
    timers.clearTimeout(pending.get(id));
    pending.delete(id);
  };

  const dismiss = (id: string) => {
    cancelTimer(id);
    if (list.some((item) => item.id === id)) publish(list.filter((item) => item.id !== id));
  };

  return {
    toast(input) {
      const id = input.id ?? makeToastId(timers.now(), timers.random);
      const record: ToastRecord = {
        ...input,
        id,
        durationMs: input.durationMs ?? defaultToastDurationMs,
      };
      publish(upsertToast(list, record));
      // The old timer goes first, so it can never remove the replacement.
      cancelTimer(id);
      pending.set(
        id,
        timers.setTimeout(() => dismiss(id), record.durationMs),
      );
      return id;
    },
    dismiss,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    getSnapshot: () => list,
    dispose() {
      for (const handle of pending.values()) timers.clearTimeout(handle);
      pending.clear();
    },
  };
}
