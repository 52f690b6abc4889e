// Milestones of the page's start as User Timing marks. The start-up benchmark reads them to
// show where the time between the page's navigation and its first complete frame goes; a
// mark costs a few microseconds.

export const startMarks = [
  "modules-evaluated",
  "start-document",
  "start-faces",
  "first-render",
  "first-commit",
  "first-task-done",
] as const;

export type StartMark = (typeof startMarks)[number];

export const startMarkPrefix = "vitaloom:start:";

export function markStart(mark: StartMark): void {
  globalThis.performance?.mark?.(startMarkPrefix + mark);
}
