import { useRef, type CSSProperties } from "react";
import type { Lang, SideItem } from "../document";
import { AvatarFileInput, AvatarSlot, avatarUploadTooltip, useAvatarPicker } from "./avatar";
import { renderIcon } from "./icon";
import { MakerCredit } from "./maker-credit";
import { columnHeightPx, pageIndexList, PAGE_WIDTH_INT_PX, PAGE_WIDTH_PX } from "./page-geometry";
import type { PageGeometry } from "./page-geometry";
import { PageSheet, PageStack, PageWindow, usePageCount } from "./pagination";
import type { TemplateProps } from "./template-props";
import { themeSpecFor } from "./themes";
import { MainContent, SideGroup } from "./two-column-parts";
import "./two-column.css";

export const twoColumnGeometry: PageGeometry = {
  padTopPx: 24,
  padBottomPx: 24,
  firstPageReservedTopPx: 0,
};

/** A third of the exact page width, rounded half up: 265. */
export const twoColumnBandWidthPx = Math.floor(PAGE_WIDTH_PX / 3 + 0.5);
const sidePadPx = 24;
const mainPadPx = 32;
export const twoColumnSideFlow = {
  left: sidePadPx,
  width: twoColumnBandWidthPx - 2 * sidePadPx,
} as const;
export const twoColumnMainFlow = {
  left: twoColumnBandWidthPx + mainPadPx,
  width: PAGE_WIDTH_INT_PX - twoColumnBandWidthPx - 2 * mainPadPx,
} as const;

const avatarPlaceholder: Readonly<Record<Lang, string>> = { zh: "暂无头像", en: "No Photo" };

/** Label (value) when there is a label, otherwise the value alone. */
export function sideItemText(item: SideItem): string {
  const label = item.label ?? "";
  return label !== "" ? `${label} (${item.value})` : item.value;
}

function SideItemRow({ item }: { item: SideItem }) {
  return (
    <li className="resume-tc-item">
      {renderIcon(item.icon, 12)}
      <span className="resume-tc-item-text">{sideItemText(item)}</span>
    </li>
  );
}

const sideItem = (item: SideItem, key: number) => <SideItemRow item={item} key={key} />;

export function TwoColumnTemplate({ data, lang, onAvatarChange, onPageCount }: TemplateProps) {
  const { avatarFileInputRef, displayAvatarUrl, handleAvatarFile, openAvatarPicker } =
    useAvatarPicker(lang, data.avatarUrl, onAvatarChange);
  const sideRef = useRef<HTMLDivElement | null>(null);
  const mainRef = useRef<HTMLDivElement | null>(null);
  const totalPages = usePageCount(
    [
      { ref: sideRef, columnWidthPx: twoColumnSideFlow.width },
      { ref: mainRef, columnWidthPx: twoColumnMainFlow.width },
    ],
    [data, lang, displayAvatarUrl],
    onPageCount,
  );
  const theme = themeSpecFor(data.theme);
  const height = columnHeightPx(twoColumnGeometry);
  const top = twoColumnGeometry.padTopPx;
  const sheetStyle = {
    "--resume-tc-primary": theme.primary,
    "--resume-tc-band": theme.bgLight,
  } as CSSProperties;

  const side = (pageIndex: number) => (
    <div className="resume-tc-side">
      <div className="resume-tc-identity">
        <AvatarSlot
          lang={lang}
          url={displayAvatarUrl}
          placeholder={avatarPlaceholder[lang]}
          onOpen={pageIndex === 0 ? openAvatarPicker : undefined}
          tooltip={onAvatarChange ? avatarUploadTooltip[lang] : undefined}
          className="resume-tc-avatar"
          placeholderClassName="resume-tc-avatar-placeholder"
          buttonClassName="resume-tc-avatar-button"
        />
        <h1 className="resume-tc-name">{data.name}</h1>
        <div className="resume-tc-gender">{data.gender}</div>
      </div>
      <h2 className="resume-tc-job-title">{data.title}</h2>
      {data.leftSections.map((section, index) => (
        <SideGroup section={section} prefix="resume-tc" renderItem={sideItem} key={index} />
      ))}
    </div>
  );

  return (
    <PageStack
      fileInput={<AvatarFileInput inputRef={avatarFileInputRef} onChange={handleAvatarFile} />}
    >
      {pageIndexList(totalPages).map((pageIndex) => (
        <PageSheet key={pageIndex} pageIndex={pageIndex} style={sheetStyle}>
          <div className="resume-tc-band" />
          <PageWindow
            pageIndex={pageIndex}
            columnWidthPx={twoColumnSideFlow.width}
            columnHeightPx={height}
            offsetStyle={{ left: twoColumnSideFlow.left, top }}
            flowRef={pageIndex === 0 ? sideRef : undefined}
          >
            {side(pageIndex)}
          </PageWindow>
          <PageWindow
            pageIndex={pageIndex}
            columnWidthPx={twoColumnMainFlow.width}
            columnHeightPx={height}
            offsetStyle={{ left: twoColumnMainFlow.left, top }}
            flowRef={pageIndex === 0 ? mainRef : undefined}
          >
            <MainContent
              sections={data.mainSections}
              prefix="resume-tc"
              headingClassName="resume-section-heading resume-tc-section-title"
            />
          </PageWindow>
          <MakerCredit />
        </PageSheet>
      ))}
    </PageStack>
  );
}
