import { useRef, type CSSProperties, type ReactNode } from "react";
import type { Lang, LeftSection, MainEntry, MainSection, SideItem } from "../document";
import { AvatarFileInput, AvatarSlot, useAvatarPicker } from "./avatar";
import { labelColonValue, shownLines } from "./band-texts";
import { renderIcon } from "./icon";
import { MakerCredit } from "./maker-credit";
import { columnHeightPx, pageIndexList, PAGE_WIDTH_INT_PX, PAGE_WIDTH_PX } from "./page-geometry";
import type { PageGeometry } from "./page-geometry";
import { PageSheet, PageStack, PageWindow, usePageCount } from "./pagination";
import type { TemplateProps } from "./template-props";
import { themeSpecFor } from "./themes";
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

// The engine ignores break-after: avoid inside columns, so a heading is kept with what
// follows by an unbreakable wrapper around it and the first item or entry.
function SideGroup({ section }: { section: LeftSection }) {
  const [first, ...rest] = section.items;
  return (
    <div className="resume-es-group">
      <div className="resume-es-keep">
        <h3 className="resume-es-group-title">{section.title}</h3>
        {first ? (
          <ul>
            <SideItemRow item={first} />
          </ul>
        ) : null}
      </div>
      {rest.length > 0 ? (
        <ul className="resume-es-items-rest">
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
    <div className="resume-section-entry resume-es-entry resume-es-dated">
      <div className="resume-es-rail">
        <span className="resume-es-rail-date">{entry.endDate ?? ""}</span>
        <span className="resume-es-rail-line" />
        <span className="resume-es-rail-date">{entry.startDate ?? ""}</span>
      </div>
      <div className="resume-es-body">
        <div className="resume-es-head">
          <h3 className="resume-es-entry-title">{entry.title}</h3>
          <span className="resume-es-subtitle">{entry.subtitle}</span>
        </div>
        {lines.length === 1 ? <p className="resume-es-paragraph">{lines[0]}</p> : null}
        {lines.length > 1 ? (
          <ul className="resume-es-bullets">
            {lines.map((line, index) => (
              <li key={index}>{line}</li>
            ))}
          </ul>
        ) : null}
      </div>
    </div>
  );
}

/** An undated entry: its head kept with the first line, the other lines free to break. */
function undatedParts({ entry, lines }: { entry: MainEntry; lines: string[] }) {
  const date = entry.date ?? "";
  const head =
    date !== "" || entry.title !== "" ? (
      <div className="resume-es-undated-head" key="head">
        {date !== "" ? <span className="resume-es-undated-date">{date}</span> : null}
        <h3 className="resume-es-entry-title">{entry.title}</h3>
      </div>
    ) : null;
  const parts =
    lines.length === 1
      ? [
          <p className="resume-es-paragraph" key="p">
            {lines[0]}
          </p>,
        ]
      : lines.map((line, index) => (
          <div className="resume-es-dot-row" key={index}>
            <span className="resume-es-dot" />
            <span className="resume-es-dot-text">{line}</span>
          </div>
        ));
  return { lead: [head, parts[0]].filter(Boolean), rest: parts.slice(1) };
}

/**
 * One entry. The engine ignores break-after: avoid inside columns, so the section heading,
 * when given, shares an unbreakable block with the entry's first part (the whole entry for
 * the dated form, which never breaks).
 */
function Entry({ entry, heading }: { entry: MainEntry; heading?: ReactNode }) {
  const lines = shownLines(entry);
  const dated = (entry.startDate ?? "") !== "" || (entry.endDate ?? "") !== "";
  if (dated) {
    const block = <DatedEntry entry={entry} lines={lines} />;
    return heading ? (
      <div className="resume-es-keep resume-es-entry">
        {heading}
        {block}
      </div>
    ) : (
      block
    );
  }
  const { lead, rest } = undatedParts({ entry, lines });
  const kept = heading ? [heading, ...lead] : lead;
  return (
    <div className="resume-section-entry resume-es-entry resume-es-undated">
      {kept.length > 1 ? <div className="resume-es-keep">{kept}</div> : kept}
      {rest}
    </div>
  );
}

function MainContent({ sections }: { sections: MainSection[] }) {
  return (
    <div className="resume-es-main">
      {sections.map((section, index) => {
        const [first, ...rest] = section.entries;
        const heading = (
          <h2 className="resume-es-section-title" key="heading">
            {section.title}
          </h2>
        );
        return (
          <section className="resume-es-section" key={index}>
            {first ? <Entry entry={first} heading={heading} /> : heading}
            {rest.map((entry, entryIndex) => (
              <Entry entry={entry} key={entryIndex} />
            ))}
          </section>
        );
      })}
    </div>
  );
}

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
            <MainContent sections={data.mainSections} />
          </PageWindow>
          <MakerCredit />
        </PageSheet>
      ))}
    </PageStack>
  );
}
