import { createContext, memo, useContext } from "react";
import type { ResumeData } from "../document";
import type { Lang } from "../document/texts";
import { JsonEditor, type JsonEditorProps } from "./json-editor/json-editor";
import { PreviewPane, type PreviewPaneProps } from "./workspace/preview-pane";

// What changes with every keystroke — the document and its JSON text — reaches the two parts
// that show it through a context, so the panels around them (menu bar, left panel, split)
// keep their elements and are not rendered again while the user types.

export interface LiveParts {
  document: ResumeData;
  lang: Lang;
  jsonSource: string;
  jsonRevision: number;
  jsonError: string | null;
}

const LivePartsContext = createContext<LiveParts | null>(null);

export const LivePartsProvider = LivePartsContext.Provider;

function useLiveParts(): LiveParts {
  const live = useContext(LivePartsContext);
  if (!live) throw new Error("LivePartsProvider is missing");
  return live;
}

/** The JSON editor holding the live text and its error line. */
export const LiveJsonEditor = memo(function LiveJsonEditor(
  props: Omit<JsonEditorProps, "jsonSource" | "jsonRevision" | "jsonError">,
) {
  const { jsonSource, jsonRevision, jsonError } = useLiveParts();
  return (
    <JsonEditor
      {...props}
      jsonSource={jsonSource}
      jsonRevision={jsonRevision}
      jsonError={jsonError}
    />
  );
});

/** The preview pane showing the live document. */
export const LivePreviewPane = memo(function LivePreviewPane({
  onAvatarChange,
}: Pick<PreviewPaneProps, "onAvatarChange">) {
  const { document, lang } = useLiveParts();
  return <PreviewPane data={document} lang={lang} onAvatarChange={onAvatarChange} />;
});
