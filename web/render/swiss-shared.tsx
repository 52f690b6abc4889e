import { Fragment, type ReactNode } from "react";
import type { Lang, LeftSection, MainEntry, ResumeData, SideItem } from "../document";
import { AvatarFileInput, AvatarSlot, avatarUploadTooltip, useAvatarPicker } from "./avatar";
import { swissGreyTone } from "./portrait-print";
import { Iso } from "./bidi";
import { MakerCredit } from "./maker-credit";
import type { PageGeometry } from "./page-geometry";
import { PageSheet, PageStack, PageWindow, useSingleFlowLayout } from "./pagination";
import { swissContactRows, swissItemTag, swissTexts } from "./swiss-tags";
import type { ContactDetails } from "./template-helpers";
import type { TemplateProps } from "./template-props";
import "./swiss-shared.css";

// The pieces the three Swiss templates share: text tags in place of icons, tagged rows,
// monospaced labels, hairline rules, description lines, the portrait tile and the frame of
// sheets around the one flow.

/** Horizontal page padding of every Swiss template. */
export const swissPagePadXPx = 40;

type RowSpacing = 4 | 6 | 8;

function rowsClass(spacing: RowSpacing): string {
  return `resume-sw-rows resume-sw-rows-${spacing}`;
}

export function SwissTag({
  lang,
  className,
  children,
}: {
  lang: Lang;
  className?: string;
  children: ReactNode;
}) {
  return (
    <span className={`resume-sw-tag resume-sw-tag-${lang} ${className ?? ""}`}>{children}</span>
  );
}

export type SwissAlign = "left" | "right";

/** One tagged row, never split. */
export function SwissContactRow({
  lang,
  tag,
  value,
  align,
}: {
  lang: Lang;
  tag: string;
  value: string;
  align: SwissAlign;
}) {
  const tagNode = (
    <SwissTag lang={lang} className="resume-sw-row-tag">
      {tag}
    </SwissTag>
  );
  const valueNode = (
    <span className="resume-sw-row-value">
      <Iso>{value}</Iso>
    </span>
  );
  return (
    <div className={`resume-sw-row resume-sw-row-${align}`}>
      {align === "left" ? (
        <>
          {tagNode}
          {valueNode}
        </>
      ) : (
        <>
          {valueNode}
          {tagNode}
        </>
      )}
    </div>
  );
}

/** The contact details as tagged rows; nothing at all when there is none. */
export function SwissContactList({
  lang,
  contacts,
  align,
  spacing,
}: {
  lang: Lang;
  contacts: ContactDetails;
  align: SwissAlign;
  spacing: RowSpacing;
}) {
  const rows = swissContactRows(contacts, lang);
  if (rows.length === 0) return null;
  return (
    <div className={`resume-sw-contacts ${rowsClass(spacing)}`}>
      {rows.map((row) => (
        <SwissContactRow key={row.tag} lang={lang} tag={row.tag} value={row.value} align={align} />
      ))}
    </div>
  );
}

/** A side group's items: tagged rows, or plain grey lines for items without a tag. */
export function SwissItemList({
  lang,
  items,
  spacing,
}: {
  lang: Lang;
  items: readonly SideItem[];
  spacing: RowSpacing;
}) {
  if (items.length === 0) return null;
  return (
    <div className={`resume-sw-items ${rowsClass(spacing)}`}>
      {items.map((item, index) => {
        const tag = swissItemTag(item, lang);
        return tag === undefined ? (
          <div className="resume-sw-plain" key={index}>
            <Iso>{item.value}</Iso>
          </div>
        ) : (
          <SwissContactRow key={index} lang={lang} tag={tag} value={item.value} align="left" />
        );
      })}
    </div>
  );
}

/** A monospaced accent label: group and section titles. */
export function SwissLabel({ className, children }: { className?: string; children: ReactNode }) {
  return <h2 className={`resume-sw-label ${className ?? ""}`}>{children}</h2>;
}

export function SwissRule({ className }: { className?: string }) {
  return <div className={`resume-sw-rule ${className ?? ""}`} aria-hidden="true" />;
}

/**
 * Description lines: none → nothing, one → a paragraph, several → a list of square-marked
 * items. The engine ignores break-after: avoid inside columns, so whatever must stay with
 * the lines (`lead`: an entry's head, a section label) shares an unbreakable block with the
 * first line; the rest of the list follows outside it.
 */
export function SwissLines({ lines, lead }: { lines: readonly string[]; lead?: ReactNode }) {
  const shown = lines.filter((line) => line !== "");
  const keep = (first: ReactNode) =>
    lead === undefined ? (
      first
    ) : (
      <div className="resume-sw-keep">
        {lead}
        {first}
      </div>
    );
  if (shown.length === 0) return lead === undefined ? null : keep(null);
  if (shown.length === 1) {
    return keep(
      <p className="resume-sw-lines resume-sw-paragraph">
        <Iso>{shown[0]}</Iso>
      </p>,
    );
  }
  const item = (line: string, index: number) => (
    <li className="resume-sw-line" key={index}>
      <span className="resume-sw-square" aria-hidden="true" />
      <span className="resume-sw-line-text">
        <Iso>{line}</Iso>
      </span>
    </li>
  );
  if (lead === undefined) {
    return <ul className="resume-sw-lines resume-sw-list">{shown.map(item)}</ul>;
  }
  return (
    <>
      {keep(<ul className="resume-sw-lines resume-sw-list">{item(shown[0], 0)}</ul>)}
      <ul className="resume-sw-list resume-sw-list-rest">{shown.slice(1).map(item)}</ul>
    </>
  );
}

/**
 * Side groups as a two-column grid of blocks that are never split. A grid item does not keep
 * itself whole across a column break in this engine, so each row of two is its own
 * unbreakable grid. Nothing at all when there are no groups.
 */
export function SwissGroupGrid({
  lang,
  groups,
  className,
  groupClassName,
}: {
  lang: Lang;
  groups: readonly LeftSection[];
  className: string;
  groupClassName: string;
}) {
  if (groups.length === 0) return null;
  const rows: LeftSection[][] = [];
  for (let index = 0; index < groups.length; index += 2) rows.push(groups.slice(index, index + 2));
  return (
    <div className={`resume-sw-groups ${className}`}>
      {rows.map((row, rowIndex) => (
        <div className="resume-sw-group-row" key={rowIndex}>
          {row.map((group, index) => (
            <div className={`resume-sw-group ${groupClassName}`} key={index}>
              <div className="resume-sw-group-inner">
                <SwissLabel>
                  <Iso>{group.title}</Iso>
                </SwissLabel>
                <SwissItemList lang={lang} items={group.items} spacing={6} />
              </div>
            </div>
          ))}
        </div>
      ))}
    </div>
  );
}

export interface SwissAvatarProps {
  lang: Lang;
  size: 80 | 96;
  url: string;
  /** Page 1 only: the tile is a button that opens the file chooser. */
  onOpen?: () => void;
  tooltip?: string;
}

/** The square greyscale portrait tile with its accent corner. */
export function SwissAvatar({ lang, size, url, onOpen, tooltip }: SwissAvatarProps) {
  return (
    <div className="resume-sw-avatar" style={{ width: size, height: size }}>
      <AvatarSlot
        lang={lang}
        url={url}
        placeholder={swissTexts[lang].photo}
        onOpen={onOpen}
        tooltip={tooltip}
        className="resume-sw-avatar-slot"
        imageClassName="resume-sw-avatar-image"
        tone={swissGreyTone}
        placeholderClassName="resume-sw-avatar-placeholder"
        buttonClassName="resume-sw-avatar-button"
      />
      <span className="resume-sw-avatar-corner" aria-hidden="true" />
    </div>
  );
}

/**
 * A main section whose head shares an unbreakable block with the first entry: the engine
 * ignores break-after: avoid inside columns. Just the head when there are no entries.
 */
export function SwissKeptSection({
  className,
  head,
  entries,
  entry,
}: {
  className: string;
  head: ReactNode;
  entries: readonly MainEntry[];
  entry: (entry: MainEntry, last: boolean) => ReactNode;
}) {
  const [first, ...rest] = entries;
  return (
    <section className={className}>
      {first ? (
        <div className="resume-sw-keep">
          {head}
          {entry(first, rest.length === 0)}
        </div>
      ) : (
        head
      )}
      {rest.map((item, index) => (
        <Fragment key={index}>{entry(item, index === rest.length - 1)}</Fragment>
      ))}
    </section>
  );
}

export interface SwissPageContext {
  pageIndex: number;
  /** The portrait tile of this page's copy of the flow (a button on page 1). */
  avatar: (size: 80 | 96) => ReactNode;
}

/** What each Swiss template's header is drawn from. */
export interface SwissHeaderProps {
  data: ResumeData;
  lang: Lang;
  avatar: SwissPageContext["avatar"];
}

/**
 * The frame of a Swiss template: the avatar picker, one flow seen through one clipped
 * window per off-white sheet, the maker credit. `content` renders the flow's content for
 * one sheet.
 */
export function SwissPages({
  props: { data, lang, onAvatarChange, onPageCount },
  geometry,
  className,
  content,
}: {
  props: TemplateProps;
  geometry: PageGeometry;
  className: string;
  content: (context: SwissPageContext) => ReactNode;
}) {
  const { avatarFileInputRef, displayAvatarUrl, handleAvatarFile, openAvatarPicker } =
    useAvatarPicker(lang, data.avatarUrl, onAvatarChange);
  const layout = useSingleFlowLayout(
    geometry,
    swissPagePadXPx,
    [data, lang, displayAvatarUrl],
    onPageCount,
  );
  return (
    <PageStack
      fileInput={<AvatarFileInput inputRef={avatarFileInputRef} onChange={handleAvatarFile} />}
    >
      {layout.pageIndexes.map((pageIndex) => (
        <PageSheet key={pageIndex} pageIndex={pageIndex} className={`resume-sw-page ${className}`}>
          <PageWindow
            pageIndex={pageIndex}
            columnWidthPx={layout.columnWidthPx}
            columnHeightPx={layout.columnHeightPx}
            offsetStyle={layout.offsetStyle}
            flowRef={pageIndex === 0 ? layout.flowRef : undefined}
          >
            {content({
              pageIndex,
              avatar: (size) => (
                <SwissAvatar
                  lang={lang}
                  size={size}
                  url={displayAvatarUrl}
                  onOpen={pageIndex === 0 ? openAvatarPicker : undefined}
                  tooltip={onAvatarChange ? avatarUploadTooltip[lang] : undefined}
                />
              ),
            })}
          </PageWindow>
          <MakerCredit />
        </PageSheet>
      ))}
    </PageStack>
  );
}
