// The ten page templates, in the order of the gallery and the template selector.

export type TemplateId =
  | "headerBand"
  | "executiveSplit"
  | "timelineDeck"
  | "twoColumn"
  | "studioPanel"
  | "minimalLedger"
  | "profileMosaic"
  | "swissStatement"
  | "swissRail"
  | "swissModular";

export interface TemplateCatalogueEntry {
  readonly id: TemplateId;
  readonly zh: string;
  readonly en: string;
}

export const templateCatalogue: readonly TemplateCatalogueEntry[] = [
  { id: "headerBand", zh: "顶栏模板", en: "Header Band" },
  { id: "executiveSplit", zh: "高阶分栏", en: "Executive Split" },
  { id: "timelineDeck", zh: "时间卡片", en: "Timeline Deck" },
  { id: "twoColumn", zh: "双栏经典", en: "Two Column" },
  { id: "studioPanel", zh: "信息侧栏", en: "Studio Panel" },
  { id: "minimalLedger", zh: "极简标签", en: "Minimal Ledger" },
  { id: "profileMosaic", zh: "分区商务", en: "Profile Mosaic" },
  { id: "swissStatement", zh: "瑞士宣言", en: "Swiss Statement" },
  { id: "swissRail", zh: "瑞士轨道", en: "Swiss Rail" },
  { id: "swissModular", zh: "瑞士模块", en: "Swiss Modular" },
];

export const defaultTemplateId: TemplateId = "twoColumn";

const knownIds: ReadonlySet<unknown> = new Set(templateCatalogue.map((entry) => entry.id));

/** Any stored value → a template identifier; matching is exact (case, white space). */
export function normalizeTemplateId(value: unknown): TemplateId {
  return knownIds.has(value) ? (value as TemplateId) : defaultTemplateId;
}

/** The catalogue entry of an identifier, or undefined for a value outside the catalogue. */
export function templateEntry(id: unknown): TemplateCatalogueEntry | undefined {
  return templateCatalogue.find((entry) => entry.id === id);
}
