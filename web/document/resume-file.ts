// Reading a file's text into a document: Vitaloom's own form, or a JSON Resume file, which
// is converted. Shared by Open and the command-line export.

import type { TemplateId } from "./template-catalogue";
import { isJsonResume, jsonResumeToVitaloom } from "./json-resume-import";
import { normalizeResume } from "./normalize";
import type { ResumeData } from "./resume-model";
import { LimitError, limitExceeded, textOverLimit } from "./limits";
import { workspaceTexts, type Lang } from "./texts";

export interface LoadedResumeFile {
  document: ResumeData;
  /** True when the file was a JSON Resume and the document is its conversion. */
  converted: boolean;
}

/**
 * Parses a file's text. Editors that write a UTF-8 byte-order mark leave U+FEFF in front.
 * `lang` gives a converted file's section captions and the language of a refusal,
 * `template` a converted file's page template. A document past the editor's limits is refused.
 */
export function loadResumeFileText(
  text: string,
  options: { lang: Lang; template: TemplateId },
): LoadedResumeFile {
  const limits = workspaceTexts[options.lang].limits;
  if (textOverLimit(text)) throw new LimitError("document", limits);
  const body = text.startsWith("\uFEFF") ? text.slice(1) : text;
  const value: unknown = JSON.parse(body);
  const loaded = isJsonResume(value)
    ? { document: jsonResumeToVitaloom(value, options), converted: true }
    : { document: normalizeResume(value), converted: false };
  const limit = limitExceeded(loaded.document);
  if (limit) throw new LimitError(limit, limits);
  return loaded;
}
