// Edits that wait to be handed over (the JSON text's keystrokes go over after the frame is
// painted). A command taken from the keyboard before the field sees the key (undo, save)
// first brings them in, so it acts on what the person sees.

const pending = new Set<() => void>();

/** Registers a field's hand-over; returns the function that removes it. */
export function holdPendingEdit(flush: () => void): () => void {
  pending.add(flush);
  return () => {
    pending.delete(flush);
  };
}

/** Hands over every waiting edit now. */
export function flushPendingEdits(): void {
  for (const flush of [...pending]) flush();
}
