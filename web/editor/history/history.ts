// The document's undo history: a list of whole states (past, present, future). Typing
// arrives one keystroke at a time; keystrokes into the same field merge into one step until
// the person pauses, starts a new word or does something else.

/** Where a change came from, for grouping keystrokes into one step. */
export interface ChangeOrigin {
  /** Changes with the same key that follow one another closely form one step. */
  group: string;
  /** When the change happened, in milliseconds (its last keystroke's time). */
  at: number;
  /** When its first keystroke came, for keystrokes handed over together; `at` otherwise. */
  since?: number;
  /** The text the change inserted, when it inserted text. */
  inserted?: string;
}

interface OpenStep {
  group: string;
  at: number;
  /** The step ended its last insertion between words (after a space or punctuation). */
  afterWord: boolean;
  /** The step holds a word already; spaces typed before the first word lead into it. */
  hasWord: boolean;
}

export interface History<T> {
  readonly past: readonly T[];
  readonly present: T;
  readonly future: readonly T[];
  /** The step that further keystrokes of the same group still join. */
  readonly open: OpenStep | null;
}

export interface HistoryOptions {
  /** Steps kept behind the present; the oldest are dropped beyond it. */
  limit: number;
  /** A pause longer than this ends a step of typing. */
  pauseMs: number;
}

export const historyOptions: HistoryOptions = { limit: 300, pauseMs: 1000 };

const wordCharacter = /[\p{L}\p{N}_]/u;

function endsBetweenWords(text: string | undefined): boolean {
  if (!text) return false;
  const last = Array.from(text).at(-1) ?? "";
  return !wordCharacter.test(last);
}

function startsWord(text: string | undefined): boolean {
  if (!text) return false;
  return wordCharacter.test(Array.from(text)[0] ?? "");
}

function holdsWord(text: string | undefined): boolean {
  return text !== undefined && wordCharacter.test(text);
}

export function createHistory<T>(present: T): History<T> {
  return { past: [], present, future: [], open: null };
}

function joinsOpenStep(open: OpenStep | null, origin: ChangeOrigin, pauseMs: number): boolean {
  if (!open || open.group !== origin.group) return false;
  const start = origin.since ?? origin.at;
  if (start - open.at > pauseMs || start < open.at) return false;
  // "hello world": the space still belongs to "hello ", "w" begins the next step.
  return !(open.hasWord && open.afterWord && startsWord(origin.inserted));
}

/**
 * Joins two keystrokes of one burst that was handed over at once into one change, or gives
 * null when they belong to different steps. Without the history at hand, every word start
 * after a space or mark stays apart: `record` decides then whether it joins the step before.
 */
export function joinTyping(
  earlier: ChangeOrigin | undefined,
  later: ChangeOrigin | undefined,
  pauseMs: number = historyOptions.pauseMs,
): ChangeOrigin | null {
  if (!earlier || !later) return null;
  const open: OpenStep = {
    group: earlier.group,
    at: earlier.at,
    afterWord: endsBetweenWords(earlier.inserted),
    hasWord: true,
  };
  if (!joinsOpenStep(open, later, pauseMs)) return null;
  const inserted =
    earlier.inserted !== undefined && later.inserted !== undefined
      ? earlier.inserted + later.inserted
      : undefined;
  return {
    group: later.group,
    at: later.at,
    since: earlier.since ?? earlier.at,
    ...(inserted !== undefined ? { inserted } : {}),
  };
}

/**
 * Makes `next` the present. A change that continues the open step of typing replaces the
 * present; any other change keeps the present as a step of its own. Redo is gone either way.
 */
export function record<T>(
  history: History<T>,
  next: T,
  origin?: ChangeOrigin,
  options: HistoryOptions = historyOptions,
): History<T> {
  const joins = origin !== undefined && joinsOpenStep(history.open, origin, options.pauseMs);
  const open: OpenStep | null = origin
    ? {
        group: origin.group,
        at: origin.at,
        afterWord: endsBetweenWords(origin.inserted),
        hasWord: (joins && history.open!.hasWord) || holdsWord(origin.inserted),
      }
    : null;
  if (joins) return { past: history.past, present: next, future: [], open };
  const past = [...history.past, history.present];
  if (past.length > options.limit) past.splice(0, past.length - options.limit);
  return { past, present: next, future: [], open };
}

export function canUndo<T>(history: History<T>): boolean {
  return history.past.length > 0;
}

export function canRedo<T>(history: History<T>): boolean {
  return history.future.length > 0;
}

export function undo<T>(history: History<T>): History<T> {
  if (history.past.length === 0) return history;
  return {
    past: history.past.slice(0, -1),
    present: history.past[history.past.length - 1]!,
    future: [history.present, ...history.future],
    open: null,
  };
}

export function redo<T>(history: History<T>): History<T> {
  if (history.future.length === 0) return history;
  return {
    past: [...history.past, history.present],
    present: history.future[0]!,
    future: history.future.slice(1),
    open: null,
  };
}

/** Ends the open step, so the next keystroke starts a step of its own. */
export function closeStep<T>(history: History<T>): History<T> {
  return history.open ? { ...history, open: null } : history;
}

/** Every state the history holds, oldest first. */
export function allStates<T>(history: History<T>): T[] {
  return [...history.past, history.present, ...history.future];
}
