import type { SideItem } from "../document";
import { labelColonValueParts } from "./band-texts";
import { IsoParts } from "./bidi";
import { renderIcon } from "./icon";
import { PAGE_WIDTH_PX } from "./page-geometry";
import type { TemplateProps } from "./template-props";
import { SplitColumnsTemplate, type SplitColumnsLayout } from "./two-column-parts";
import "./executive-split.css";

/** 38 % of the exact page width, rounded half up: 302. */
export const executiveSplitBandWidthPx = Math.floor(PAGE_WIDTH_PX * 0.38 + 0.5);

function SideItemRow({ item }: { item: SideItem }) {
  return (
    <li className="resume-es-item">
      <span className="resume-es-item-icon">{renderIcon(item.icon, 11)}</span>
      <span className="resume-es-item-text">
        <IsoParts parts={labelColonValueParts(item)} />
      </span>
    </li>
  );
}

const layout: SplitColumnsLayout = {
  prefix: "resume-es",
  nameSizePx: 24,
  bandWidthPx: executiveSplitBandWidthPx,
  renderItem: (item, key) => <SideItemRow item={item} key={key} />,
  headingClassName: "resume-es-section-title",
  avatarTooltip: false,
};

export function ExecutiveSplitTemplate(props: TemplateProps) {
  return <SplitColumnsTemplate {...props} layout={layout} />;
}
