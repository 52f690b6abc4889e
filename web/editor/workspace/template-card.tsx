import { memo, useLayoutEffect, useMemo, useRef, useState } from "react";
import type { ResumeData } from "../../document";
import type { Lang } from "../../document/texts";
import type { TemplateId } from "../../document/template-catalogue";
import { TemplatePages } from "../../render/template-pages";
import { cn } from "../ui/cn";
import { initialThumbnailScale, thumbnailScale } from "./thumbnail-scale";

export interface TemplateCardProps {
  data: ResumeData;
  lang: Lang;
  template: TemplateId;
  label: string;
  selected: boolean;
  onSelect: (template: TemplateId) => void;
}

/** One gallery entry: a live miniature of the user's document in this template. */
export const TemplateCard = memo(function TemplateCard({
  data,
  lang,
  template,
  label,
  selected,
  onSelect,
}: TemplateCardProps) {
  const boxRef = useRef<HTMLDivElement>(null);
  const [scale, setScale] = useState(initialThumbnailScale);
  useLayoutEffect(() => {
    const box = boxRef.current;
    if (!box) return;
    const measure = (width: number) => setScale((previous) => thumbnailScale(width, previous));
    measure(box.getBoundingClientRect().width);
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(([entry]) => measure(entry?.contentRect.width ?? 0));
    observer.observe(box);
    return () => observer.disconnect();
  }, []);
  const cardData = useMemo(() => ({ ...data, template }), [data, template]);

  return (
    <button
      type="button"
      aria-pressed={selected}
      data-template={template}
      onClick={() => onSelect(template)}
      className={cn(
        "flex w-full flex-col overflow-hidden rounded-[10px] border bg-card text-left outline-none transition-colors hover:border-primary/50 hover:bg-accent/30 focus-visible:ring-2 focus-visible:ring-ring/50",
        selected && "border-primary ring-2 ring-primary/30",
      )}
    >
      <div ref={boxRef} className="relative aspect-[210/297] w-full overflow-hidden bg-muted/40">
        <div
          className="resume-thumbnail-frame pointer-events-none absolute top-0 left-0 h-[297mm] w-[210mm] origin-top-left"
          style={{ transform: `scale(${scale})` }}
          aria-hidden="true"
          inert
        >
          <TemplatePages data={cardData} lang={lang} />
        </div>
      </div>
      <span className="border-t p-3 text-sm font-medium text-foreground">{label}</span>
    </button>
  );
});
