// The draft as the shell uses it: at start, a draft left by a run that did not end cleanly
// is offered back; after that the draft follows the live document (see draft-keeper).

import { useCallback, useEffect, useRef, useState } from "react";
import { parseDraft, type Draft } from "../document/draft";
import type { ResumeData } from "../document/resume-model";
import { invokeCommand, isHost } from "../host/bridge";
import { createDraftKeeper, type DraftKeeper, type DraftStore } from "./draft-keeper";

const hostDraftStore: DraftStore = {
  write: (contents) => invokeCommand("write_draft", { contents }),
  discard: () => invokeCommand("discard_draft"),
};

export interface DraftSync {
  /** The draft found at start, while the person has not said what to do with it. */
  offered: Draft | null;
  /** The person's answer to the offer. */
  answerOffer: (restore: boolean) => void;
  /** Removes the draft now, before a clean exit. */
  discardNow: () => Promise<void>;
}

export function useDraft(options: {
  document: ResumeData;
  filePath: string | null;
  unsaved: boolean;
  /** The start-up document is in place: the offer may show. */
  ready: boolean;
  restore: (draft: Draft) => void;
  /** The document came back another way (a page loaded again): keep the draft, don't offer it. */
  adopt?: boolean;
}): DraftSync {
  const { document, filePath, unsaved, ready, restore, adopt = false } = options;
  const [found, setFound] = useState<Draft | null>(null);
  // Until the start-up check is done, nothing may overwrite the draft it is about to offer.
  const [checked, setChecked] = useState(!isHost());
  const keeper = useRef<DraftKeeper | null>(null);
  const undecided = useRef(false);

  useEffect(() => {
    if (!isHost()) return;
    let active = true;
    invokeCommand<string | null>("read_draft")
      .then((text) => {
        if (!active) return;
        const draft = typeof text === "string" ? parseDraft(text) : null;
        if (draft) {
          undecided.current = true;
          setFound(draft);
        } else {
          // Unreadable leftovers (another version, a damaged file) are of no use.
          if (typeof text === "string") void invokeCommand("discard_draft").catch(() => undefined);
          setChecked(true);
        }
      })
      .catch((error: unknown) => {
        console.error("Failed to read the draft:", error);
        if (active) setChecked(true);
      });
    return () => {
      active = false;
    };
  }, []);

  const answerOffer = useCallback(
    (restoreIt: boolean) => {
      if (!found) return;
      undecided.current = false;
      if (restoreIt) restore(found);
      keeper.current = createDraftKeeper(hostDraftStore, { exists: restoreIt });
      if (!restoreIt) void keeper.current.discardNow();
      setFound(null);
      setChecked(true);
    },
    [found, restore],
  );

  const adopted = adopt && found !== null;
  useEffect(() => {
    if (adopted) undecided.current = false;
  }, [adopted]);

  useEffect(() => {
    if (!(checked || adopted) || !isHost()) return;
    keeper.current ??= createDraftKeeper(hostDraftStore, { exists: adopted });
    keeper.current.update({ document, filePath, unsaved });
  }, [checked, adopted, document, filePath, unsaved]);

  useEffect(() => () => keeper.current?.dispose(), []);

  const discardNow = useCallback(async () => {
    // A draft still on offer stays for the next start: leaving is not an answer to the offer.
    if (!isHost() || undecided.current) return;
    await (keeper.current ?? createDraftKeeper(hostDraftStore, { exists: true })).discardNow();
  }, []);

  return { offered: ready && !adopt ? found : null, answerOffer, discardNow };
}
