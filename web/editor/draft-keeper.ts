// Keeps the draft in the profile in step with the live document: written shortly after a
// change while the document has unsaved changes, removed once it has none. Writes wait for
// a timer, so typing never waits for one; the draft trails the document by about a second.

import { serializeDraft, type Draft } from "../document/draft";

export interface DraftState extends Draft {
  unsaved: boolean;
}

export interface DraftStore {
  write(contents: string): Promise<unknown>;
  discard(): Promise<unknown>;
}

export interface DraftKeeper {
  /** The live state changed. */
  update(state: DraftState): void;
  /** Removes the draft now (a clean exit); resolves once it is gone. */
  discardNow(): Promise<void>;
  dispose(): void;
}

/** The longest a change waits before it reaches the draft (the promise is 2 s). */
export const draftDelayMs = 1000;

export function createDraftKeeper(
  store: DraftStore,
  options: {
    /** Whether a draft may be on disk already (one this run restored). */
    exists: boolean;
    delayMs?: number;
    timers?: Pick<typeof globalThis, "setTimeout" | "clearTimeout">;
  },
): DraftKeeper {
  const timers = options.timers ?? globalThis;
  const delayMs = options.delayMs ?? draftDelayMs;
  let exists = options.exists;
  let latest: DraftState | null = null;
  let timer: ReturnType<typeof setTimeout> | undefined;
  // One store operation at a time, in order: a late write must not land after a removal.
  let queue: Promise<unknown> = Promise.resolve();
  let disposed = false;

  const enqueue = (operation: () => Promise<unknown>) => {
    queue = queue.then(operation).catch((error: unknown) => {
      console.error("Failed to keep the draft:", error);
    });
    return queue;
  };

  const sync = () => {
    timer = undefined;
    if (disposed || latest === null) return;
    const state = latest;
    if (state.unsaved) {
      const contents = serializeDraft({ document: state.document, filePath: state.filePath });
      exists = true;
      void enqueue(() => store.write(contents));
    } else if (exists) {
      exists = false;
      void enqueue(() => store.discard());
    }
  };

  return {
    update(state) {
      if (disposed) return;
      latest = state;
      timer ??= timers.setTimeout(sync, delayMs);
    },
    async discardNow() {
      if (timer !== undefined) timers.clearTimeout(timer);
      timer = undefined;
      latest = null;
      exists = false;
      await enqueue(() => store.discard());
    },
    dispose() {
      disposed = true;
      if (timer !== undefined) timers.clearTimeout(timer);
      timer = undefined;
    },
  };
}
