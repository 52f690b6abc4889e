import type { ResumeData } from "../../document";
import type { Lang } from "../../document/texts";
import { templateCatalogue, type TemplateId } from "../../document/template-catalogue";
import { TemplateCard } from "./template-card";

export interface TemplateGalleryProps {
  data: ResumeData;
  lang: Lang;
  selectedTemplate: TemplateId;
  onSelect: (template: TemplateId) => void;
}

/** The templates view: every template, rendered live with the user's own document. */
export function TemplateGallery({ data, lang, selectedTemplate, onSelect }: TemplateGalleryProps) {
  return (
    <section
      aria-label={lang === "zh" ? "简历模板" : "Resume templates"}
      className="resume-template-gallery grid grid-cols-1 gap-5 sm:grid-cols-2 xl:grid-cols-3 2xl:grid-cols-4"
    >
      {templateCatalogue.map((entry) => (
        <TemplateCard
          key={entry.id}
          data={data}
          lang={lang}
          template={entry.id}
          label={entry[lang]}
          selected={entry.id === selectedTemplate}
          onSelect={onSelect}
        />
      ))}
    </section>
  );
}
