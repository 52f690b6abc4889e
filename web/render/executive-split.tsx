import { useRef, type CSSProperties } from "react";
import type { Lang, SideItem } from "../document";
import { AvatarFileInput, AvatarSlot, useAvatarPicker } from "./avatar";
import { labelColonValue } from "./band-texts";
import { renderIcon } from "./icon";
import { MakerCredit } from "./maker-credit";
import { columnHeightPx, pageIndexList, PAGE_WIDTH_INT_PX, PAGE_WIDTH_PX } from "./page-geometry";
import type { PageGeometry } from "./page-geometry";
import { PageSheet, PageStack, PageWindow, usePageCount } from "./pagination";
import type { TemplateProps } from "./template-props";
import { themeSpecFor } from "./themes";
import { MainContent, SideGroup } from "./two-column-parts";
import "./executive-split.css";

export const executiveSplitGeometry: PageGeometry = {
  padTopPx: 24,
  padBottomPx: 24,
  firstPageReservedTopPx: 0,
};

/** 38 % of the exact page width, rounded half up: 302. */
export const executiveSplitBandWidthPx = Math.floor(PAGE_WIDTH_PX * 0.38 + 0.5);
const sidePadPx = 24;
const mainPadPx = 32;
export const executiveSplitSideFlow = {
  left: sidePadPx,
  width: executiveSplitBandWidthPx - 2 * sidePadPx,
} as const;
export const executiveSplitMainFlow = {
  left: executiveSplitBandWidthPx + mainPadPx,
  width: PAGE_WIDTH_INT_PX - executiveSplitBandWidthPx - 2 * mainPadPx,
} as const;

const avatarPlaceholder: Readonly<Record<Lang, string>> = { zh: "暂无头像", en: "No Photo" };

function SideItemRow({ item }: { item: SideItem }) {
  return (
    <li className="resume-es-item">
      <span className="resume-es-item-icon">{renderIcon(item.icon, 11)}</span>
      <span className="resume-es-item-text">{labelColonValue(item)}</span>
    </li>
  );
}

const sideItem = (item: SideItem, key: number) => <SideItemRow item={item} key={key} />;

export function ExecutiveSplitTemplate({ data, lang, onAvatarChange, onPageCount }: TemplateProps) {
  const { avatarFileInputRef, displayAvatarUrl, handleAvatarFile, openAvatarPicker } =
    useAvatarPicker(lang, data.avatarUrl, onAvatarChange);
  const sideRef = useRef<HTMLDivElement | null>(null);
  const mainRef = useRef<HTMLDivElement | null>(null);
  const totalPages = usePageCount(
    [
      { ref: sideRef, columnWidthPx: executiveSplitSideFlow.width },
      { ref: mainRef, columnWidthPx: executiveSplitMainFlow.width },
    ],
    [data, lang, displayAvatarUrl],
    onPageCount,
  );
  const theme = themeSpecFor(data.theme);
  const height = columnHeightPx(executiveSplitGeometry);
  const top = executiveSplitGeometry.padTopPx;
  const sheetStyle = {
    "--resume-es-primary": theme.primary,
    "--resume-es-accent": theme.bg,
  } as CSSProperties;

  const side = (pageIndex: number) => (
    <div className="resume-es-side">
      <div className="resume-es-identity">
        <AvatarSlot
          lang={lang}
          url={displayAvatarUrl}
          placeholder={avatarPlaceholder[lang]}
          onOpen={pageIndex === 0 ? openAvatarPicker : undefined}
          className="resume-es-avatar"
          placeholderClassName="resume-es-avatar-placeholder"
          buttonClassName="resume-es-avatar-button"
        />
        <h1 className="resume-es-name">{data.name}</h1>
        <div className="resume-es-gender">{data.gender}</div>
      </div>
      <h2 className="resume-es-job-title">{data.title}</h2>
      {data.leftSections.map((section, index) => (
        <SideGroup section={section} prefix="resume-es" renderItem={sideItem} key={index} />
      ))}
    </div>
  );

  return (
    <PageStack
      fileInput={<AvatarFileInput inputRef={avatarFileInputRef} onChange={handleAvatarFile} />}
    >
      {pageIndexList(totalPages).map((pageIndex) => (
        <PageSheet key={pageIndex} pageIndex={pageIndex} style={sheetStyle}>
          <div className="resume-es-band" />
          <PageWindow
            pageIndex={pageIndex}
            columnWidthPx={executiveSplitSideFlow.width}
            columnHeightPx={height}
            offsetStyle={{ left: executiveSplitSideFlow.left, top }}
            flowRef={pageIndex === 0 ? sideRef : undefined}
          >
            {side(pageIndex)}
          </PageWindow>
          <PageWindow
            pageIndex={pageIndex}
            columnWidthPx={executiveSplitMainFlow.width}
            columnHeightPx={height}
            offsetStyle={{ left: executiveSplitMainFlow.left, top }}
            flowRef={pageIndex === 0 ? mainRef : undefined}
          >
            <MainContent
              sections={data.mainSections}
              prefix="resume-es"
              headingClassName="resume-es-section-title"
            />
          </PageWindow>
          <MakerCredit />
        </PageSheet>
      ))}
    </PageStack>
  );
}
