import { useState } from "react";
import type { ResumeData } from "../../document";
import type { Lang } from "../../document/texts";
import { TemplatePages } from "../../render/template-pages";

export interface PreviewPaneProps {
  data: ResumeData;
  lang: Lang;
  onAvatarChange: (dataUrl: string) => void;
}

/** The live pages at their real size; no zoom, scrolls both ways. */
export function PreviewPane({ data, lang, onAvatarChange }: PreviewPaneProps) {
  const [pageCount, setPageCount] = useState(1);
  return (
    <div
      className="resume-editor-preview h-full w-full overflow-auto p-4"
      data-page-count={pageCount}
    >
      <TemplatePages
        data={data}
        lang={lang}
        onAvatarChange={onAvatarChange}
        onPageCount={setPageCount}
      />
    </div>
  );
}
