import type { Lang, ResumeData } from "../document";

/** The three inputs every template takes. */
export interface TemplateProps {
  data: ResumeData;
  lang: Lang;
  /** Receives a picked portrait as a data URL; absent in gallery thumbnails. */
  onAvatarChange?: (dataUrl: string) => void;
  /** Hears the measured page count whenever it changes (1 at first). */
  onPageCount?: (count: number) => void;
}
