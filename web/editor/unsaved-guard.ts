// The question asked before an action would drop unsaved changes (New, Open, Load Sample, a
// language switch, Exit and the window's close), and what each answer leads to.

export type UnsavedAnswer = "save" | "discard" | "cancel";

export interface UnsavedGuard {
  /** Whether the document has changes that are in no file. */
  unsaved: () => boolean;
  /** Shows the question; resolves with the answer. */
  ask: () => Promise<UnsavedAnswer>;
  /** Saves as the Save command does; resolves with true once the document is in its file. */
  save: () => Promise<boolean>;
}

/**
 * Resolves with true when the action may go ahead: nothing would be lost, the person saved
 * the document, or chose not to save it. Cancel, a cancelled save dialog and a failed save
 * all keep the action from running.
 */
export async function mayDropDocument(guard: UnsavedGuard): Promise<boolean> {
  if (!guard.unsaved()) return true;
  const answer = await guard.ask();
  if (answer === "discard") return true;
  if (answer === "cancel") return false;
  return guard.save();
}
