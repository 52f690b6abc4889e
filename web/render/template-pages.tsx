import type { ComponentType } from "react";
import type { TemplateId } from "../document/template-catalogue";
import { normalizeTemplateId } from "../document/template-catalogue";
import type { TemplateProps } from "./template-props";
import { PageCountMemoryScope } from "./pagination";
import { ExecutiveSplitTemplate } from "./executive-split";
import { HeaderBandTemplate } from "./header-band";
import { MinimalLedgerTemplate } from "./minimal-ledger";
import { ProfileMosaicTemplate } from "./profile-mosaic";
import { StudioPanelTemplate } from "./studio-panel";
import { SwissModularTemplate } from "./swiss-modular";
import { SwissRailTemplate } from "./swiss-rail";
import { SwissStatementTemplate } from "./swiss-statement";
import { TimelineDeckTemplate } from "./timeline-deck";
import { TwoColumnTemplate } from "./two-column";

export type { TemplateProps } from "./template-props";

/**
 * Template id → component. Templates not built yet show the document with Two Column;
 * adding one is one line here.
 */
export const templateComponents: Readonly<Record<TemplateId, ComponentType<TemplateProps>>> = {
  headerBand: HeaderBandTemplate,
  executiveSplit: ExecutiveSplitTemplate,
  timelineDeck: TimelineDeckTemplate,
  twoColumn: TwoColumnTemplate,
  studioPanel: StudioPanelTemplate,
  minimalLedger: MinimalLedgerTemplate,
  profileMosaic: ProfileMosaicTemplate,
  swissStatement: SwissStatementTemplate,
  swissRail: SwissRailTemplate,
  swissModular: SwissModularTemplate,
};

/** The document with its template: the template's page stack. */
export function TemplatePages({ data, lang, onAvatarChange, onPageCount }: TemplateProps) {
  const id = normalizeTemplateId(data.template);
  const Template = templateComponents[id];
  // Keyed by id: another template is a new instance with a fresh avatar cache; its page
  // count starts from the one it replaces.
  return (
    <PageCountMemoryScope>
      <Template
        key={id}
        data={data}
        lang={lang}
        onAvatarChange={onAvatarChange}
        onPageCount={onPageCount}
      />
    </PageCountMemoryScope>
  );
}
