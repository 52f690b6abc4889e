// The embedded sample résumés and the loads that bring them in: at start, on every change
// of language, and through "Load Sample". None of them ever rejects; a sample that cannot
// be loaded leaves the empty document, so the workspace is never left without one.

import { normalizeTemplateId, type TemplateId } from "./template-catalogue";
import { resumeFileName } from "./file-names";
import { normalizeResume } from "./normalize";
import { createDefaultResume, type ResumeData } from "./resume-model";
import type { Lang } from "./texts";

/** Session storage key of the template last chosen in this run. */
export const selectedTemplateKey = "resume-editor-selected-template";

type Fetch = (url: string) => Promise<Pick<Response, "ok" | "text">>;

export interface SampleLoadOptions {
  fetch?: Fetch;
  /** Defaults to the page's session storage. */
  storage?: Pick<Storage, "getItem" | "setItem">;
}

function sessionStore(options?: SampleLoadOptions): Pick<Storage, "getItem" | "setItem"> | null {
  if (options?.storage) return options.storage;
  return typeof sessionStorage === "undefined" ? null : sessionStorage;
}

/** Remembers the user's template choice for the rest of the run. */
export function rememberSelectedTemplate(id: TemplateId, options?: SampleLoadOptions): void {
  try {
    sessionStore(options)?.setItem(selectedTemplateKey, id);
  } catch {
    // Storage refused (quota, privacy mode): the choice is simply not remembered.
  }
}

/** The template chosen earlier in this run, or undefined when none was chosen. */
export function rememberedTemplate(options?: SampleLoadOptions): TemplateId | undefined {
  let stored: string | null = null;
  try {
    stored = sessionStore(options)?.getItem(selectedTemplateKey) ?? null;
  } catch {
    return undefined;
  }
  return stored ? normalizeTemplateId(stored) : undefined;
}

/** The page-relative address of a language's sample document. */
export function sampleUrl(lang: Lang): string {
  return `/resume/${resumeFileName(lang)}`;
}

/** Fetches and normalises the sample of a language; rejects when it cannot be read. */
export async function loadSampleResume(
  lang: Lang,
  options?: SampleLoadOptions,
): Promise<ResumeData> {
  const fileName = resumeFileName(lang);
  const fetchSample: Fetch = options?.fetch ?? ((url) => fetch(url));
  const response = await fetchSample(`/resume/${fileName}`);
  if (!response.ok) throw new Error(`Failed to load ${fileName}`);
  return normalizeResume(JSON.parse(await response.text()));
}

// Reads started ahead of their load, by language; the next load of that language takes its one.
const earlyReads = new Map<Lang, Promise<ResumeData>>();
// Those of them that have come back, so a first render can start with the document itself.
const settledReads = new Map<Lang, ResumeData>();

/**
 * Starts reading a language's sample before anything asks for it (at start-up, while the
 * page renders for the first time), so the start-up load finds it read. The next
 * `loadLanguageSample` of that language takes it; later loads read afresh.
 */
export function prefetchSample(lang: Lang, options?: SampleLoadOptions): Promise<ResumeData> {
  const started = earlyReads.get(lang);
  if (started) return started;
  const read = loadSampleResume(lang, options);
  // A failure is reported by the load that takes it.
  read.then(
    (resume) => {
      if (earlyReads.get(lang) === read) settledReads.set(lang, resume);
    },
    () => undefined,
  );
  earlyReads.set(lang, read);
  return read;
}

/**
 * The start-up load of `lang` done already: the early read's document, in the remembered
 * template, when that read has come back well. Taken once, like the early read itself.
 */
export function takeSettledSample(lang: Lang, options?: SampleLoadOptions): ResumeData | undefined {
  const resume = settledReads.get(lang);
  if (resume === undefined) return undefined;
  settledReads.delete(lang);
  earlyReads.delete(lang);
  return withRememberedTemplate(resume, options);
}

function withRememberedTemplate(resume: ResumeData, options?: SampleLoadOptions): ResumeData {
  const template = rememberedTemplate(options);
  return template === undefined ? resume : { ...resume, template };
}

/**
 * The start-up and language-change load: the sample of `lang`, in the template remembered
 * for this run if there is one. Falls back to the empty document (same template rule).
 */
export async function loadLanguageSample(
  lang: Lang,
  options?: SampleLoadOptions,
): Promise<ResumeData> {
  const early = earlyReads.get(lang);
  earlyReads.delete(lang);
  settledReads.delete(lang);
  try {
    // The template is looked up now, not when the read began: a choice may have come between.
    return withRememberedTemplate(await (early ?? loadSampleResume(lang, options)), options);
  } catch (error) {
    console.error("Failed to load resume:", error);
    return withRememberedTemplate(createDefaultResume(), options);
  }
}

/**
 * "Load Sample": the sample of `lang` in the live document's template (the run's
 * remembered template is not consulted). Falls back to the empty document in that template.
 */
export async function resetToSample(
  lang: Lang,
  liveTemplate: TemplateId | undefined,
  options?: SampleLoadOptions,
): Promise<ResumeData> {
  const template = normalizeTemplateId(liveTemplate);
  try {
    return { ...(await loadSampleResume(lang, options)), template };
  } catch (error) {
    console.error("Failed to reset resume from default file:", error);
    return { ...createDefaultResume(), template };
  }
}
