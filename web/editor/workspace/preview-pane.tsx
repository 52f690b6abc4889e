import { memo, useDeferredValue, useMemo, useState } from "react";
import type { ResumeData } from "../../document";
import type { Lang } from "../../document/texts";
import { isLongDocument, replacesMostEntries } from "../../render/long-document";
import { PageWindowing } from "../../render/page-windowing";
import { TemplatePages } from "../../render/template-pages";
import { differsOnlyIn } from "../../render/theme-rules";
import "./preview-pane.css";

// Memoised: the pane re-renders with the new document at once but shows the deferred one;
// that first render must not lay the old document out again.
const DeferredPages = memo(TemplatePages);

const lookFields = ["template", "theme"] as const;

export interface PreviewPaneProps {
  data: ResumeData;
  lang: Lang;
  onAvatarChange: (dataUrl: string) => void;
}

/**
 * The live pages at their real size; no zoom, scrolls both ways. Memoised, so editor-only
 * state (the JSON text while it does not parse, dialogs) never re-renders the pages; the
 * document is deferred, so a keystroke paints the editor first and a burst of keystrokes
 * lays the pages out once rather than once per key. Sheets far from view leave out their
 * content (PageWindowing), so a long document costs about the pages on screen.
 */
export const PreviewPane = memo(function PreviewPane({
  data,
  lang,
  onAvatarChange,
}: PreviewPaneProps) {
  const deferredData = useDeferredValue(data);
  // Another template or theme alone is shown in the shell's own commit: one layout and one
  // paint of the window, where the deferred render would follow the shell's frame with a
  // frame of its own. Edits of the content, and long documents (whose pages are rendered
  // in slices), stay deferred.
  const shownData =
    deferredData !== data && differsOnlyIn(deferredData, data, lookFields) && !isLongDocument(data)
      ? data
      : deferredData;
  const long = useMemo(() => isLongDocument(shownData), [shownData]);
  // A long document that replaced most of the one shown is shown afresh, in steps, rather
  // than laid out again in place in one go.
  const [shown, setShown] = useState({ data: shownData, fillEpoch: 0 });
  let fillEpoch = shown.fillEpoch;
  if (shown.data !== shownData) {
    if (long && replacesMostEntries(shown.data, shownData)) fillEpoch += 1;
    setShown({ data: shownData, fillEpoch });
  }
  const [pageCount, setPageCount] = useState(1);
  const [scrollRoot, setScrollRoot] = useState<HTMLDivElement | null>(null);
  return (
    <div
      ref={setScrollRoot}
      // A page wider than the pane overflows to the right only, so scrolling reaches both edges.
      className="resume-editor-preview h-full w-full overflow-auto p-4 [&>.resume-page-stack]:min-w-fit"
      data-page-count={pageCount}
    >
      <PageWindowing
        scrollRoot={scrollRoot}
        progressive={long}
        fillEpoch={fillEpoch}
        renderPending={shownData !== data}
      >
        <DeferredPages
          data={shownData}
          lang={lang}
          onAvatarChange={onAvatarChange}
          onPageCount={setPageCount}
        />
      </PageWindowing>
    </div>
  );
});
