import { useRef, type CSSProperties } from "react";
import type { Lang, LeftSection, MainEntry, MainSection, SideItem } from "../document";
import { AvatarFileInput, AvatarSlot, avatarUploadTooltip, useAvatarPicker } from "./avatar";
import { renderIcon } from "./icon";
import { MakerCredit } from "./maker-credit";
import { columnHeightPx, pageIndexList, PAGE_WIDTH_INT_PX, PAGE_WIDTH_PX } from "./page-geometry";
import type { PageGeometry } from "./page-geometry";
import { PageSheet, PageStack, PageWindow, usePageCount } from "./pagination";
import type { TemplateProps } from "./template-props";
import { themeSpecFor } from "./themes";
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

// The engine ignores break-after: avoid inside columns, so a heading is kept with what
// follows by an unbreakable wrapper around the heading and the first item or entry. The
// property stays on the headings for engines that honour it.
function SideGroup({ section }: { section: LeftSection }) {
  const [first, ...rest] = section.items;
  return (
    <div className="resume-tc-group">
      <div className="resume-tc-keep">
        <h3 className="resume-tc-group-title">{section.title}</h3>
        {first ? (
          <ul>
            <SideItemRow item={first} />
          </ul>
        ) : null}
      </div>
      {rest.length > 0 ? (
        <ul className="resume-tc-items-rest">
          {rest.map((item, index) => (
            <SideItemRow item={item} key={index} />
          ))}
        </ul>
      ) : null}
    </div>
  );
}

function DatedEntry({ entry, lines }: { entry: MainEntry; lines: string[] }) {
  return (
    <div className="resume-section-entry resume-tc-entry resume-tc-dated">
      <div className="resume-tc-rail">
        <span className="resume-tc-rail-date">{entry.endDate ?? ""}</span>
        <span className="resume-tc-rail-line" />
        <span className="resume-tc-rail-date">{entry.startDate ?? ""}</span>
      </div>
      <div className="resume-tc-body">
        <div className="resume-tc-head">
          <h3 className="resume-tc-entry-title">{entry.title}</h3>
          <span className="resume-tc-subtitle">{entry.subtitle}</span>
        </div>
        {lines.length === 1 ? <p className="resume-tc-paragraph">{lines[0]}</p> : null}
        {lines.length > 1 ? (
          <ul className="resume-tc-bullets">
            {lines.map((line, index) => (
              <li key={index}>{line}</li>
            ))}
          </ul>
        ) : null}
      </div>
    </div>
  );
}

function UndatedEntry({ entry, lines }: { entry: MainEntry; lines: string[] }) {
  const date = entry.date ?? "";
  const head =
    date !== "" || entry.title !== "" ? (
      <div className="resume-tc-undated-head">
        {date !== "" ? <span className="resume-tc-undated-date">{date}</span> : null}
        <h3 className="resume-tc-entry-title">{entry.title}</h3>
      </div>
    ) : null;
  if (lines.length <= 1) {
    const paragraph = lines.length === 1 ? <p className="resume-tc-paragraph">{lines[0]}</p> : null;
    return (
      <div className="resume-section-entry resume-tc-entry resume-tc-undated">
        {head && paragraph ? (
          <div className="resume-tc-keep">
            {head}
            {paragraph}
          </div>
        ) : (
          (head ?? paragraph)
        )}
      </div>
    );
  }
  const rows = lines.map((line, index) => (
    <div className="resume-tc-dot-row" key={index}>
      <span className="resume-tc-dot" />
      <span className="resume-tc-dot-text">{line}</span>
    </div>
  ));
  return (
    <div className="resume-section-entry resume-tc-entry resume-tc-undated">
      {head ? (
        <div className="resume-tc-keep">
          {head}
          {rows[0]}
        </div>
      ) : (
        rows[0]
      )}
      {rows.slice(1)}
    </div>
  );
}

function Entry({ entry }: { entry: MainEntry }) {
  const lines = entry.description.filter((line) => line !== "");
  const dated = (entry.startDate ?? "") !== "" || (entry.endDate ?? "") !== "";
  return dated ? (
    <DatedEntry entry={entry} lines={lines} />
  ) : (
    <UndatedEntry entry={entry} lines={lines} />
  );
}

function MainContent({ sections }: { sections: MainSection[] }) {
  return (
    <div className="resume-tc-main">
      {sections.map((section, index) => {
        const [first, ...rest] = section.entries;
        return (
          <section className="resume-tc-section" key={index}>
            <div className="resume-tc-keep">
              <h2 className="resume-section-heading resume-tc-section-title">{section.title}</h2>
              {first ? <Entry entry={first} /> : null}
            </div>
            {rest.map((entry, entryIndex) => (
              <Entry entry={entry} key={entryIndex} />
            ))}
          </section>
        );
      })}
    </div>
  );
}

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
        <SideGroup section={section} key={index} />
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
            <MainContent sections={data.mainSections} />
          </PageWindow>
          <MakerCredit />
        </PageSheet>
      ))}
    </PageStack>
  );
}
