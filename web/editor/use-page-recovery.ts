// A page loaded again after its process died: the host kept a copy of the page's state in
// its memory, and the new page takes it back. While the page runs, the copy follows the
// live state a moment after each change (off the typing path, like the draft).

import { useEffect, useRef, useState } from "react";
import { parsePageState, serializePageState, type PageState } from "../document/draft";
import { invokeCommand, isHost } from "../host/bridge";

/** How long the kept copy may trail the live state. */
export const keepDelayMs = 500;

export type StartupCheck =
  | { state: "checking" }
  | { state: "normal" }
  /** The page was loaded again; `kept` is null when the host had no copy to give back. */
  | { state: "recovered"; reason: string; kept: PageState | null };

interface RecoveryReport {
  reason?: unknown;
  contents?: unknown;
}

/** What the host says about this page's start; a failure to ask counts as a normal start. */
export function readRecoveryReport(report: unknown): StartupCheck {
  if (typeof report !== "object" || report === null) return { state: "normal" };
  const { reason, contents } = report as RecoveryReport;
  return {
    state: "recovered",
    reason: typeof reason === "string" ? reason : "",
    kept: typeof contents === "string" ? parsePageState(contents) : null,
  };
}

// The question asked before the shell first rendered, taken by the first check, and its
// answer once it has come back.
let earlyAnswer: Promise<unknown> | null = null;
let earlyReport: { report: unknown } | null = null;

/**
 * Asks the host how this page started without waiting for the shell's first render (the
 * answer is on the road to the sample and the first painted document); the next start-up
 * check takes the answer instead of asking again. Only in the host.
 */
export function askRecoveryEarly(): Promise<unknown> | null {
  if (!isHost() || earlyAnswer) return earlyAnswer;
  const answer = invokeCommand("take_recovery_report");
  earlyAnswer = answer;
  // A failure is handled by the check that takes it.
  answer.then(
    (report) => {
      if (earlyAnswer === answer) earlyReport = { report };
    },
    () => undefined,
  );
  return answer;
}

/**
 * Whether the host's early answer has come back and tells of an ordinary start (outside the
 * host every start is one). Then the shell may begin with its start-up document at once,
 * and `usePageRecovery` is told so through `startedNormally`.
 */
export function startedNormallyAlready(): boolean {
  if (!isHost()) return true;
  return earlyReport !== null && readRecoveryReport(earlyReport.report).state === "normal";
}

/** Takes the early answer that `startedNormallyAlready` read, so no check takes it again. */
export function takeEarlyAnswer(): void {
  earlyAnswer = null;
  earlyReport = null;
}

/**
 * Asks the host once how this page started and hands a recovery to `onRecovered` before the
 * start-up check ends; from then on keeps the host's copy of `live` (while `keeping`).
 */
export function usePageRecovery(
  live: PageState,
  keeping: boolean,
  onRecovered: (check: Extract<StartupCheck, { state: "recovered" }>) => void,
  startedNormally = false,
): StartupCheck {
  const [startup, setStartup] = useState<StartupCheck>(() =>
    isHost() && !startedNormally ? { state: "checking" } : { state: "normal" },
  );
  const answered = useRef(startedNormally);
  const recovered = useRef(onRecovered);
  useEffect(() => {
    recovered.current = onRecovered;
  });

  useEffect(() => {
    if (!isHost() || answered.current) return;
    let active = true;
    const answer = earlyAnswer ?? invokeCommand("take_recovery_report");
    takeEarlyAnswer();
    answer
      .then((report) => {
        if (!active) return;
        const check = readRecoveryReport(report);
        if (check.state === "recovered") recovered.current(check);
        setStartup(check);
      })
      .catch((error: unknown) => {
        console.error("Failed to ask about the page's start:", error);
        if (active) setStartup({ state: "normal" });
      });
    return () => {
      active = false;
    };
  }, []);

  // The copy is sent at most `keepDelayMs` after a change, even while changes keep coming.
  const latest = useRef(live);
  const pending = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const { document, filePath, unsaved, lang } = live;
  useEffect(() => {
    latest.current = { document, filePath, unsaved, lang };
    if (!keeping || !isHost() || pending.current !== undefined) return;
    pending.current = setTimeout(() => {
      pending.current = undefined;
      const contents = serializePageState(latest.current);
      invokeCommand("keep_page_state", { contents }).catch((error: unknown) =>
        console.error("Failed to keep the page's state:", error),
      );
    }, keepDelayMs);
  }, [keeping, document, filePath, unsaved, lang]);
  useEffect(() => () => clearTimeout(pending.current), []);

  return startup;
}
