// The one text form of a document: files, the JSON editor and the AI exchange.
// JSON.stringify gives exactly the required shape: two-space indentation, ": ", line
// feeds, no final line break, "[]" for empty arrays, non-ASCII written as itself, keys in
// insertion order (so fields the form editor added follow the loaded ones) and members
// whose value is undefined left out.

import type { ResumeData } from "./resume-model";

export function serializeResume(resume: ResumeData): string {
  return JSON.stringify(resume, null, 2);
}

/**
 * The same text without `avatarUrl`, keeping a possibly huge data: URL out of the editor
 * and out of text handed to an AI assistant; reading it back keeps the live portrait.
 */
export function serializeResumeForEditor(resume: ResumeData): string {
  const copy = Object.fromEntries(Object.entries(resume).filter(([key]) => key !== "avatarUrl"));
  return JSON.stringify(copy, null, 2);
}
