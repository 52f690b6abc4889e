import type { SideItem } from "../document";
import { IsoParts } from "./bidi";
import { renderIcon } from "./icon";
import { PAGE_WIDTH_PX } from "./page-geometry";
import { ownPart, partsText, userPart, type TextPart } from "./template-helpers";
import type { TemplateProps } from "./template-props";
import { SplitColumnsTemplate, type SplitColumnsLayout } from "./two-column-parts";
import "./two-column.css";

/** A third of the exact page width, rounded half up: 265. */
export const twoColumnBandWidthPx = Math.floor(PAGE_WIDTH_PX / 3 + 0.5);

/** Label (value) when there is a label, otherwise the value alone. */
export function sideItemParts(item: SideItem): TextPart[] {
  const label = item.label ?? "";
  return label !== ""
    ? [userPart(label), ownPart(" ("), userPart(item.value), ownPart(")")]
    : [userPart(item.value)];
}

export function sideItemText(item: SideItem): string {
  return partsText(sideItemParts(item));
}

function SideItemRow({ item }: { item: SideItem }) {
  return (
    <li className="resume-tc-item">
      {renderIcon(item.icon, 12)}
      <span className="resume-tc-item-text">
        <IsoParts parts={sideItemParts(item)} />
      </span>
    </li>
  );
}

const layout: SplitColumnsLayout = {
  prefix: "resume-tc",
  nameSizePx: 20,
  bandWidthPx: twoColumnBandWidthPx,
  renderItem: (item, key) => <SideItemRow item={item} key={key} />,
  headingClassName: "resume-section-heading resume-tc-section-title",
  avatarTooltip: true,
};

export function TwoColumnTemplate(props: TemplateProps) {
  return <SplitColumnsTemplate {...props} layout={layout} />;
}
