import { memo, useRef, type ReactNode, type RefObject } from "react";
import type { Lang, LeftSection, MainEntry, MainSection, ResumeData, SideItem } from "../document";
import { AvatarFileInput, AvatarSlot, useAvatarPicker } from "./avatar";
import { LeadSection } from "./band-parts";
import { contactLines, phoneFirstOrder, shownLines, studioBarPercent } from "./band-texts";
import { FittedName } from "./fitted-name";
import { MakerCredit } from "./maker-credit";
import { useMeasuredHeight } from "./measured-height";
import {
  columnHeightPx,
  firstPageSpacerPx,
  pageIndexList,
  PAGE_WIDTH_INT_PX,
  PAGE_WIDTH_PX,
} from "./page-geometry";
import type { PageGeometry } from "./page-geometry";
import { PageSheet, PageStack, PageWindow, usePageCount } from "./pagination";
import { entryDateParts, extractContacts } from "./template-helpers";
import { Iso, IsoParts } from "./bidi";
import type { TemplateProps } from "./template-props";
import "./studio-panel.css";

export const studioPanelGeometry: PageGeometry = {
  padTopPx: 24,
  padBottomPx: 24,
  firstPageReservedTopPx: 148,
};

/** 42 % of the exact page width, rounded half up: 333. */
export const studioPanelBandWidthPx = Math.floor(PAGE_WIDTH_PX * 0.42 + 0.5);
const padPx = 24;
export const studioPanelSideFlow = {
  left: padPx,
  width: studioPanelBandWidthPx - 2 * padPx,
} as const;
export const studioPanelMainFlow = {
  left: studioPanelBandWidthPx + padPx,
  width: PAGE_WIDTH_INT_PX - studioPanelBandWidthPx - 2 * padPx,
} as const;

/** The header as designed: the 120 px grid and the contact strip below it. */
const studioPanelDesignedHeaderPx = 147;

const photoPlaceholder: Readonly<Record<Lang, string>> = { zh: "照片", en: "Photo" };

/**
 * Where page 1's columns start below a header of the measured height: 148 px for the
 * header as designed (its contact strip reaches 1 px short of that), lower by as much as a
 * longer name, title or contact strip makes the header grow.
 */
export function studioPanelReservedTopPx(headerHeightPx: number): number {
  return Math.max(studioPanelGeometry.firstPageReservedTopPx, headerHeightPx + 1);
}

function Header({
  data,
  lang,
  avatarUrl,
  onOpenAvatar,
  headerRef,
}: {
  data: ResumeData;
  lang: Lang;
  avatarUrl: string;
  onOpenAvatar: () => void;
  headerRef: RefObject<HTMLDivElement | null>;
}) {
  const lines = contactLines(extractContacts(data.leftSections), phoneFirstOrder);
  return (
    <header className="resume-sp-header">
      <div className="resume-sp-header-content" ref={headerRef}>
        <div className="resume-sp-header-grid">
          <AvatarSlot
            lang={lang}
            url={avatarUrl}
            placeholder={photoPlaceholder[lang]}
            onOpen={onOpenAvatar}
            className="resume-sp-portrait"
            placeholderClassName="resume-sp-portrait-placeholder"
          />
          <div className="resume-sp-name-cell">
            <FittedName text={data.name} className="resume-sp-name" baseSizePx={40} maxLines={1} />
            {data.title !== "" ? (
              <div className="resume-sp-job-title">
                <Iso>{data.title}</Iso>
              </div>
            ) : null}
          </div>
        </div>
        <div className="resume-sp-strip">
          {lines.length > 0 ? (
            lines.map((line) => (
              <div className="resume-sp-contact" data-field={line.field} key={line.field}>
                <span className="resume-sp-contact-dot" aria-hidden="true" />
                <span className="resume-sp-contact-text">
                  <Iso>{line.value}</Iso>
                </span>
              </div>
            ))
          ) : (
            // Keeps the strip at its height.
            <div className="resume-sp-contact-empty">{"\u00a0"}</div>
          )}
        </div>
      </div>
    </header>
  );
}

function SideItemRow({ item, index }: { item: SideItem; index: number }) {
  const label = item.label ?? "";
  return (
    <li className="resume-sp-item">
      <span className="resume-sp-item-text">
        {label !== "" ? (
          <>
            <span className="resume-sp-item-label">{label}:</span> {item.value}
          </>
        ) : (
          item.value
        )}
      </span>
      {/* Decoration only: no field of the document sets the bar's length. */}
      <span className="resume-sp-track" aria-hidden="true">
        <span className="resume-sp-bar" style={{ width: `${studioBarPercent(index)}%` }} />
      </span>
    </li>
  );
}

// The engine ignores break-after: avoid inside columns, so headings are kept with what
// follows by an unbreakable wrapper around the heading and the first item or entry part.
function SideGroup({ group }: { group: LeftSection }) {
  const [first, ...rest] = group.items;
  return (
    <div className="resume-sp-group">
      <div className="resume-sp-keep">
        <h3 className="resume-sp-group-title">{group.title}</h3>
        {first ? (
          <ul>
            <SideItemRow item={first} index={0} />
          </ul>
        ) : null}
      </div>
      {rest.length > 0 ? (
        <ul className="resume-sp-items-rest">
          {rest.map((item, index) => (
            <SideItemRow item={item} index={index + 1} key={index} />
          ))}
        </ul>
      ) : null}
    </div>
  );
}

/**
 * One entry in its ruled wrapper. The head, the subtitle and the first description part
 * are kept together, with the section's head row before them for the first entry.
 */
function EntryBlock({ entry, sectionHead }: { entry: MainEntry; sectionHead?: ReactNode }) {
  const date = entryDateParts(entry);
  const lines = shownLines(entry);
  const bullets = lines.length > 1;
  const items = lines.map((line, index) => (
    <li className="resume-sp-bullet" key={index}>
      {line}
    </li>
  ));
  return (
    <div className="resume-sp-entry-wrap">
      <div className="resume-sp-entry">
        <div className="resume-sp-keep">
          {sectionHead}
          <div className="resume-sp-entry-head">
            <h3 className="resume-sp-entry-title">
              <Iso>{entry.title}</Iso>
            </h3>
            {date.length > 0 ? (
              <span className="resume-sp-entry-date">
                <IsoParts parts={date} />
              </span>
            ) : null}
          </div>
          {entry.subtitle !== "" ? (
            <div className="resume-sp-entry-subtitle">
              <Iso>{entry.subtitle}</Iso>
            </div>
          ) : null}
          {lines.length === 1 ? <p className="resume-sp-paragraph">{lines[0]}</p> : null}
          {bullets ? <ul className="resume-sp-bullets">{items[0]}</ul> : null}
        </div>
        {bullets && items.length > 1 ? (
          <ul className="resume-sp-bullets resume-sp-bullets-rest">{items.slice(1)}</ul>
        ) : null}
      </div>
    </div>
  );
}

// Memoised: the document keeps the sections an edit did not touch.
const MainSectionBlock = memo(function MainSectionBlock({ section }: { section: MainSection }) {
  const head = (
    <div className="resume-sp-section-head">
      <h2 className="resume-sp-section-title">{section.title}</h2>
      <span className="resume-sp-section-rule" aria-hidden="true" />
    </div>
  );
  return (
    <LeadSection
      className="resume-sp-section"
      head={head}
      entries={section.entries}
      entry={(entry, lead) => <EntryBlock entry={entry} sectionHead={lead} />}
    />
  );
});

export function StudioPanelTemplate({ data, lang, onAvatarChange, onPageCount }: TemplateProps) {
  const { avatarFileInputRef, displayAvatarUrl, handleAvatarFile, openAvatarPicker } =
    useAvatarPicker(lang, data.avatarUrl, onAvatarChange);
  const sideRef = useRef<HTMLDivElement | null>(null);
  const mainRef = useRef<HTMLDivElement | null>(null);
  const headerRef = useRef<HTMLDivElement | null>(null);
  // The header grows with a name or a contact strip that needs more room; the columns and
  // the band follow it. Neither the portrait nor the language changes its height.
  const headerHeight = useMeasuredHeight(headerRef, studioPanelDesignedHeaderPx, [data]);
  const geometry: PageGeometry = {
    ...studioPanelGeometry,
    firstPageReservedTopPx: studioPanelReservedTopPx(headerHeight),
  };
  const totalPages = usePageCount(
    [
      { ref: sideRef, columnWidthPx: studioPanelSideFlow.width },
      { ref: mainRef, columnWidthPx: studioPanelMainFlow.width },
    ],
    [data, geometry.firstPageReservedTopPx],
    onPageCount,
  );
  const height = columnHeightPx(geometry);
  const top = geometry.padTopPx;
  const spacer = firstPageSpacerPx(geometry);
  return (
    <PageStack
      fileInput={<AvatarFileInput inputRef={avatarFileInputRef} onChange={handleAvatarFile} />}
    >
      {pageIndexList(totalPages).map((pageIndex) => (
        <PageSheet key={pageIndex} pageIndex={pageIndex}>
          <div
            className="resume-sp-band"
            style={{ top: pageIndex === 0 ? geometry.firstPageReservedTopPx : 0 }}
          />
          {pageIndex === 0 ? (
            <Header
              data={data}
              lang={lang}
              avatarUrl={displayAvatarUrl}
              onOpenAvatar={openAvatarPicker}
              headerRef={headerRef}
            />
          ) : null}
          <PageWindow
            pageIndex={pageIndex}
            columnWidthPx={studioPanelSideFlow.width}
            columnHeightPx={height}
            offsetStyle={{ left: studioPanelSideFlow.left, top }}
            firstPageSpacerPx={spacer}
            flowRef={pageIndex === 0 ? sideRef : undefined}
          >
            <div className="resume-sp-side">
              {data.leftSections.map((group, index) => (
                <SideGroup group={group} key={index} />
              ))}
            </div>
          </PageWindow>
          <PageWindow
            pageIndex={pageIndex}
            columnWidthPx={studioPanelMainFlow.width}
            columnHeightPx={height}
            offsetStyle={{ left: studioPanelMainFlow.left, top }}
            firstPageSpacerPx={spacer}
            flowRef={pageIndex === 0 ? mainRef : undefined}
          >
            <div className="resume-sp-main">
              {data.mainSections.map((section, index) => (
                <MainSectionBlock section={section} key={index} />
              ))}
            </div>
          </PageWindow>
          <MakerCredit />
        </PageSheet>
      ))}
    </PageStack>
  );
}
