import { memo, useState, type ComponentType } from "react";
import type { TemplateId } from "../document/template-catalogue";
import { normalizeTemplateId } from "../document/template-catalogue";
import type { TemplateProps } from "./template-props";
import { PageCountMemoryScope, PageThemeProvider } from "./pagination";
import { differsOnlyInTheme, pageThemeKey } from "./theme-rules";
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

// Memoised: a theme change reaches the pages through their stack alone.
const shownTemplates = {} as Record<TemplateId, ComponentType<TemplateProps>>;
for (const id of Object.keys(templateComponents) as TemplateId[]) {
  shownTemplates[id] = memo(templateComponents[id]);
}

/** The document with its template: the template's page stack. */
export function TemplatePages({ data, lang, onAvatarChange, onPageCount }: TemplateProps) {
  // The template keeps the document it has while only the theme changes: the theme is the
  // stack's attribute (theme-rules.ts), so the pages are neither rendered nor measured again.
  const [laidOut, setLaidOut] = useState(data);
  let shown = laidOut;
  if (laidOut !== data && !differsOnlyInTheme(laidOut, data)) {
    shown = data;
    setLaidOut(data);
  }
  const id = normalizeTemplateId(shown.template);
  const Template = shownTemplates[id];
  // Keyed by id: another template is a new instance with a fresh avatar cache; its page
  // count starts from the one it replaces.
  return (
    <PageThemeProvider value={pageThemeKey(data.theme)}>
      <PageCountMemoryScope>
        <Template
          key={id}
          data={shown}
          lang={lang}
          onAvatarChange={onAvatarChange}
          onPageCount={onPageCount}
        />
      </PageCountMemoryScope>
    </PageThemeProvider>
  );
}
