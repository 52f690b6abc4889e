import { clsx, type ClassValue } from "clsx";
import { twMerge } from "tailwind-merge";
import startClassMerges from "./start-class-merges.json";

// tailwind-merge builds its class tables on its first call, some 5 ms in the engine at start,
// and each class list it has not met costs a parse with cold code. The window's first frame
// merges the same two dozen lists at every start, so their results come from a table made
// by tailwind-merge itself (scripts/generate-start-class-merges.mjs); the library sets up
// after that frame, and every other list goes through it as before.
const knownMerges: Readonly<Record<string, string>> = startClassMerges.merges;

// The lists merged until the start is over, for the automation hooks: the test that keeps
// the table complete reads them.
const startLists = new Set<string>();
let starting = true;

/** Joins class names, letting later Tailwind utilities override earlier ones. */
export function cn(...inputs: ClassValue[]): string {
  const classes = clsx(inputs);
  if (starting) startLists.add(classes);
  return Object.hasOwn(knownMerges, classes) ? knownMerges[classes]! : twMerge(classes);
}

/** Ends the start: sets tailwind-merge up for the lists that come later. */
export function finishStartMerges(): void {
  starting = false;
  twMerge("");
}

/** The class lists merged during the start, in the order first met; null until it is over. */
export function startClassLists(): string[] | null {
  return starting ? null : [...startLists];
}
