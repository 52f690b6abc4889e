import { memo, useRef, type ReactNode } from "react";
import type { Lang, LeftSection, MainEntry, MainSection, SideItem } from "../document";
import { AvatarFileInput, AvatarSlot, avatarUploadTooltip, useAvatarPicker } from "./avatar";
import { FittedName } from "./fitted-name";
import { MakerCredit } from "./maker-credit";
import { columnHeightPx, pageIndexList, PAGE_WIDTH_INT_PX } from "./page-geometry";
import type { PageGeometry } from "./page-geometry";
import { PageSheet, PageStack, PageWindow, usePageCount } from "./pagination";
import { Iso } from "./bidi";
import type { TemplateProps } from "./template-props";
import "./two-column-parts.css";

// The page layout shared by Two Column and Executive Split: a side band with the identity and
// the side groups, the main sections on the right. Each template passes its class prefix
// (`resume-tc`, `resume-es`), so both keep their own class names; the common rules live in
// two-column-parts.css and the differences in CSS variables.

type Prefix = "resume-tc" | "resume-es";

export const splitColumnsGeometry: PageGeometry = {
  padTopPx: 24,
  padBottomPx: 24,
  firstPageReservedTopPx: 0,
};

const sidePadPx = 24;
const mainPadPx = 32;

/** The side and main flows beside a band of the given width. */
export function splitColumnFlows(bandWidthPx: number) {
  return {
    side: { left: sidePadPx, width: bandWidthPx - 2 * sidePadPx },
    main: {
      left: bandWidthPx + mainPadPx,
      width: PAGE_WIDTH_INT_PX - bandWidthPx - 2 * mainPadPx,
    },
  };
}

const avatarPlaceholder: Readonly<Record<Lang, string>> = { zh: "暂无头像", en: "No Photo" };

// The engine ignores break-after: avoid inside columns, so a heading is kept with what
// follows by an unbreakable wrapper around it and the first item or entry part. The
// property stays on the headings for engines that honour it.
// Groups, sections and entries are memoised: the document keeps the objects an edit did not
// touch, so a keystroke re-renders only the part it changed, on every sheet.
const SideGroup = memo(function SideGroup({
  section,
  prefix: p,
  renderItem,
}: {
  section: LeftSection;
  prefix: Prefix;
  renderItem: (item: SideItem, key: number) => ReactNode;
}) {
  const [first, ...rest] = section.items;
  return (
    <div className={`${p}-group`}>
      <div className={`${p}-keep`}>
        <h3 className={`${p}-group-title`}>{section.title}</h3>
        {first ? <ul>{renderItem(first, 0)}</ul> : null}
      </div>
      {rest.length > 0 ? (
        <ul className={`${p}-items-rest`}>{rest.map((item, index) => renderItem(item, index))}</ul>
      ) : null}
    </div>
  );
});

function DatedEntry({
  entry,
  lines,
  prefix: p,
}: {
  entry: MainEntry;
  lines: string[];
  prefix: Prefix;
}) {
  return (
    <div className={`resume-section-entry ${p}-entry ${p}-dated`}>
      <div className={`${p}-rail`}>
        <span className={`${p}-rail-date`}>
          <Iso>{entry.endDate}</Iso>
        </span>
        <span className={`${p}-rail-line`} />
        <span className={`${p}-rail-date`}>
          <Iso>{entry.startDate}</Iso>
        </span>
      </div>
      <div className={`${p}-body`}>
        <div className={`${p}-head`}>
          <h3 className={`${p}-entry-title`}>
            <Iso>{entry.title}</Iso>
          </h3>
          <span className={`${p}-subtitle`}>
            <Iso>{entry.subtitle}</Iso>
          </span>
        </div>
        {lines.length === 1 ? <p className={`${p}-paragraph`}>{lines[0]}</p> : null}
        {lines.length > 1 ? (
          <ul className={`${p}-bullets`}>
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
function undatedParts(entry: MainEntry, lines: string[], p: Prefix) {
  const date = entry.date ?? "";
  const head =
    date !== "" || entry.title !== "" ? (
      <div className={`${p}-undated-head`} key="head">
        {date !== "" ? (
          <span className={`${p}-undated-date`}>
            <Iso>{date}</Iso>
          </span>
        ) : null}
        <h3 className={`${p}-entry-title`}>
          <Iso>{entry.title}</Iso>
        </h3>
      </div>
    ) : null;
  const parts =
    lines.length === 1
      ? [
          <p className={`${p}-paragraph`} key="p">
            {lines[0]}
          </p>,
        ]
      : lines.map((line, index) => (
          <div className={`${p}-dot-row`} key={index}>
            <span className={`${p}-dot`} />
            <span className={`${p}-dot-text`}>{line}</span>
          </div>
        ));
  return { lead: [head, parts[0]].filter(Boolean), rest: parts.slice(1) };
}

/**
 * One entry. The section heading, when given, shares an unbreakable block with the entry's
 * first part only (the whole entry for the dated form, which never breaks), so a long
 * undated entry breaks instead of moving whole or being cut at the foot of a page.
 */
const Entry = memo(function Entry({
  entry,
  heading,
  prefix: p,
}: {
  entry: MainEntry;
  heading?: ReactNode;
  prefix: Prefix;
}) {
  const lines = entry.description.filter((line) => line !== "");
  const dated = (entry.startDate ?? "") !== "" || (entry.endDate ?? "") !== "";
  if (dated) {
    const block = <DatedEntry entry={entry} lines={lines} prefix={p} />;
    return heading ? (
      <div className={`${p}-keep ${p}-entry`}>
        {heading}
        {block}
      </div>
    ) : (
      block
    );
  }
  const { lead, rest } = undatedParts(entry, lines, p);
  const kept = heading ? [heading, ...lead] : lead;
  return (
    <div className={`resume-section-entry ${p}-entry ${p}-undated`}>
      {kept.length > 1 ? <div className={`${p}-keep`}>{kept}</div> : kept}
      {rest}
    </div>
  );
});

const MainSectionBlock = memo(function MainSectionBlock({
  section,
  prefix: p,
  headingClassName,
}: {
  section: MainSection;
  prefix: Prefix;
  headingClassName: string;
}) {
  const [first, ...rest] = section.entries;
  const heading = (
    <h2 className={headingClassName} key="heading">
      {section.title}
    </h2>
  );
  return (
    <section className={`${p}-section`}>
      {first ? <Entry entry={first} heading={heading} prefix={p} /> : heading}
      {rest.map((entry, entryIndex) => (
        <Entry entry={entry} key={entryIndex} prefix={p} />
      ))}
    </section>
  );
});

const MainContent = memo(function MainContent({
  sections,
  prefix: p,
  headingClassName,
}: {
  sections: MainSection[];
  prefix: Prefix;
  headingClassName: string;
}) {
  return (
    <div className={`${p}-main`}>
      {sections.map((section, index) => (
        <MainSectionBlock
          section={section}
          prefix={p}
          headingClassName={headingClassName}
          key={index}
        />
      ))}
    </div>
  );
});

export interface SplitColumnsLayout {
  prefix: Prefix;
  bandWidthPx: number;
  renderItem: (item: SideItem, key: number) => ReactNode;
  headingClassName: string;
  /** Whether the portrait button says what it does. */
  avatarTooltip: boolean;
  /** The name's own size; a long name steps down from it. */
  nameSizePx: number;
}

export function SplitColumnsTemplate({
  data,
  lang,
  onAvatarChange,
  onPageCount,
  layout,
}: TemplateProps & { layout: SplitColumnsLayout }) {
  const { prefix: p, renderItem } = layout;
  const { avatarFileInputRef, displayAvatarUrl, handleAvatarFile, openAvatarPicker } =
    useAvatarPicker(lang, data.avatarUrl, onAvatarChange);
  const sideRef = useRef<HTMLDivElement | null>(null);
  const mainRef = useRef<HTMLDivElement | null>(null);
  const flows = splitColumnFlows(layout.bandWidthPx);
  const totalPages = usePageCount(
    [
      { ref: sideRef, columnWidthPx: flows.side.width },
      { ref: mainRef, columnWidthPx: flows.main.width },
    ],
    [data, lang, displayAvatarUrl],
    onPageCount,
  );
  const height = columnHeightPx(splitColumnsGeometry);
  const top = splitColumnsGeometry.padTopPx;

  const side = (pageIndex: number) => (
    <div className={`${p}-side`}>
      <div className={`${p}-identity`}>
        <AvatarSlot
          lang={lang}
          url={displayAvatarUrl}
          placeholder={avatarPlaceholder[lang]}
          onOpen={pageIndex === 0 ? openAvatarPicker : undefined}
          tooltip={layout.avatarTooltip && onAvatarChange ? avatarUploadTooltip[lang] : undefined}
          className={`${p}-avatar`}
          placeholderClassName={`${p}-avatar-placeholder`}
          buttonClassName={`${p}-avatar-button`}
        />
        <FittedName
          text={data.name}
          className={`${p}-name`}
          baseSizePx={layout.nameSizePx}
          maxLines={2}
        />
        <div className={`${p}-gender`}>
          <Iso>{data.gender}</Iso>
        </div>
      </div>
      <h2 className={`${p}-job-title`}>
        <Iso>{data.title}</Iso>
      </h2>
      {data.leftSections.map((section, index) => (
        <SideGroup section={section} prefix={p} renderItem={renderItem} key={index} />
      ))}
    </div>
  );

  return (
    <PageStack
      fileInput={<AvatarFileInput inputRef={avatarFileInputRef} onChange={handleAvatarFile} />}
    >
      {pageIndexList(totalPages).map((pageIndex) => (
        <PageSheet key={pageIndex} pageIndex={pageIndex}>
          <div className={`${p}-band`} />
          <PageWindow
            pageIndex={pageIndex}
            columnWidthPx={flows.side.width}
            columnHeightPx={height}
            offsetStyle={{ left: flows.side.left, top }}
            flowRef={pageIndex === 0 ? sideRef : undefined}
          >
            {side(pageIndex)}
          </PageWindow>
          <PageWindow
            pageIndex={pageIndex}
            columnWidthPx={flows.main.width}
            columnHeightPx={height}
            offsetStyle={{ left: flows.main.left, top }}
            flowRef={pageIndex === 0 ? mainRef : undefined}
          >
            <MainContent
              sections={data.mainSections}
              prefix={p}
              headingClassName={layout.headingClassName}
            />
          </PageWindow>
          <MakerCredit />
        </PageSheet>
      ))}
    </PageStack>
  );
}
