import { memo, useRef, type ReactNode } from "react";
import type { Lang, LeftSection, MainEntry, MainSection, SideItem } from "../document";
import { AvatarFileInput, AvatarSlot, useAvatarPicker } from "./avatar";
import { greyTone } from "./portrait-print";
import { Iso } from "./bidi";
import { FittedName } from "./fitted-name";
import { renderIcon } from "./icon";
import { LeadSection } from "./band-parts";
import { EntryHeadRow } from "./ledger-mosaic-entry";
import {
  jobTitleText,
  mosaicBandWidthPx,
  mosaicInitialHeaderPx,
  mosaicMainFlow,
  mosaicSideFlow,
  mosaicSideSplit,
  profileMosaicGeometry,
  shownDescriptionLines,
  type MosaicContactList,
} from "./ledger-mosaic";
import { MakerCredit } from "./maker-credit";
import { useMeasuredHeight } from "./measured-height";
import { columnHeightPx, firstPageSpacerPx, pageIndexList } from "./page-geometry";
import { PageSheet, PageStack, PageWindow, usePageCount } from "./pagination";
import type { TemplateProps } from "./template-props";
import "./profile-mosaic.css";

const avatarPlaceholder: Readonly<Record<Lang, string>> = { zh: "照片", en: "Photo" };
const contactHeading: Readonly<Record<Lang, string>> = { zh: "联系方式", en: "Contact" };

function ContactList({ list }: { list: MosaicContactList }) {
  if (list.kind === "group") {
    return (
      <ul className="resume-pm-contacts">
        {list.items.map((item, index) => (
          <li className="resume-pm-contact resume-pm-contact-row" key={index}>
            {renderIcon(item.icon, 11, "resume-pm-contact-icon")}
            <span className="resume-pm-contact-value">
              <Iso>{item.value}</Iso>
            </span>
          </li>
        ))}
      </ul>
    );
  }
  return (
    <ul className="resume-pm-contacts">
      {list.lines.map((line, index) => (
        <li className="resume-pm-contact" key={index}>
          <Iso>{line}</Iso>
        </li>
      ))}
    </ul>
  );
}

function SideItemRow({ item }: { item: SideItem }) {
  const label = item.label ?? "";
  return (
    <li className="resume-pm-item">
      {label !== "" ? (
        <span className="resume-pm-item-label">
          <Iso>{label}</Iso>:{" "}
        </span>
      ) : null}
      <Iso>{item.value}</Iso>
    </li>
  );
}

function HeadRow({ title, className }: { title: string; className: string }) {
  return (
    <div className={`resume-pm-head ${className}`}>
      <span className="resume-pm-marker" />
      <h3 className="resume-pm-heading">{title}</h3>
    </div>
  );
}

function SideGroup({ section }: { section: LeftSection }) {
  const [first, ...rest] = section.items;
  return (
    <div className="resume-pm-group">
      <div className="resume-lp-keep">
        <HeadRow title={section.title} className="resume-pm-group-head" />
        {first ? (
          <ul className="resume-pm-items">
            <SideItemRow item={first} />
          </ul>
        ) : null}
      </div>
      {rest.length > 0 ? (
        <ul className="resume-pm-items resume-pm-items-rest">
          {rest.map((item, index) => (
            <SideItemRow item={item} key={index} />
          ))}
        </ul>
      ) : null}
    </div>
  );
}

/** An entry; `lead` (a section head) is kept in the same unbreakable block as its head. */
function MosaicEntry({ entry, lead }: { entry: MainEntry; lead?: ReactNode }) {
  const [first, ...rest] = shownDescriptionLines(entry);
  return (
    <div className="resume-section-entry resume-pm-entry">
      <div className="resume-lp-keep resume-pm-parts">
        {lead}
        <EntryHeadRow entry={entry} />
        {entry.subtitle !== "" ? (
          <div className="resume-pm-subtitle">
            <Iso>{entry.subtitle}</Iso>
          </div>
        ) : null}
        {first !== undefined ? <p className="resume-pm-paragraph">{first}</p> : null}
      </div>
      {rest.map((line, index) => (
        <p className="resume-pm-paragraph" key={index}>
          {line}
        </p>
      ))}
    </div>
  );
}

// Memoised: the document keeps the sections an edit did not touch.
const MainSectionBlock = memo(function MainSectionBlock({ section }: { section: MainSection }) {
  return (
    <LeadSection
      className="resume-pm-section"
      head={<HeadRow title={section.title} className="resume-pm-section-head" />}
      entries={section.entries}
      entry={(entry, lead) => <MosaicEntry entry={entry} lead={lead} />}
    />
  );
});

/**
 * Two flows under a page-1 header whose measured height decides where the columns and the
 * side band start on page 1.
 */
export function ProfileMosaicTemplate({ data, lang, onAvatarChange, onPageCount }: TemplateProps) {
  const { avatarFileInputRef, displayAvatarUrl, handleAvatarFile, openAvatarPicker } =
    useAvatarPicker(lang, data.avatarUrl, onAvatarChange);
  const headerRef = useRef<HTMLElement | null>(null);
  const headerHeight = useMeasuredHeight(headerRef, mosaicInitialHeaderPx, [
    data,
    displayAvatarUrl,
    lang,
  ]);
  const sideRef = useRef<HTMLDivElement | null>(null);
  const mainRef = useRef<HTMLDivElement | null>(null);
  const totalPages = usePageCount(
    [
      { ref: sideRef, columnWidthPx: mosaicSideFlow.width },
      { ref: mainRef, columnWidthPx: mosaicMainFlow.width },
    ],
    [data, displayAvatarUrl, lang, headerHeight],
    onPageCount,
  );
  const geometry = profileMosaicGeometry(headerHeight);
  const height = columnHeightPx(geometry);
  const spacer = firstPageSpacerPx(geometry);
  const top = geometry.padTopPx;
  const { contactList, others } = mosaicSideSplit(data.leftSections);

  const header = (
    <header className="resume-pm-header" ref={headerRef}>
      <div className="resume-pm-panel">
        <AvatarSlot
          lang={lang}
          url={displayAvatarUrl}
          placeholder={avatarPlaceholder[lang]}
          onOpen={openAvatarPicker}
          className="resume-pm-avatar"
          tone={greyTone}
          placeholderClassName="resume-pm-avatar-placeholder"
          buttonClassName="resume-pm-avatar-button"
        />
        <h2 className="resume-pm-contact-heading">{contactHeading[lang]}</h2>
        <ContactList list={contactList} />
      </div>
      <div className="resume-pm-identity">
        <FittedName text={data.name} className="resume-pm-name" baseSizePx={44} maxLines={2} />
        <div className="resume-pm-job-title">
          <Iso>{jobTitleText(data.title, lang)}</Iso>
        </div>
      </div>
    </header>
  );
  const side = (
    <div className="resume-pm-side">
      {others.map((section, index) => (
        <SideGroup section={section} key={index} />
      ))}
    </div>
  );
  const main = (
    <div className="resume-pm-main">
      {data.mainSections.map((section, index) => (
        <MainSectionBlock section={section} key={index} />
      ))}
    </div>
  );

  return (
    <PageStack
      fileInput={<AvatarFileInput inputRef={avatarFileInputRef} onChange={handleAvatarFile} />}
    >
      {pageIndexList(totalPages).map((pageIndex) => (
        <PageSheet key={pageIndex} pageIndex={pageIndex}>
          <div
            className="resume-pm-band"
            style={{ width: mosaicBandWidthPx, top: pageIndex === 0 ? headerHeight : 0 }}
          />
          {pageIndex === 0 ? header : null}
          <PageWindow
            pageIndex={pageIndex}
            columnWidthPx={mosaicSideFlow.width}
            columnHeightPx={height}
            offsetStyle={{ left: mosaicSideFlow.left, top }}
            firstPageSpacerPx={spacer}
            flowRef={pageIndex === 0 ? sideRef : undefined}
          >
            {side}
          </PageWindow>
          <PageWindow
            pageIndex={pageIndex}
            columnWidthPx={mosaicMainFlow.width}
            columnHeightPx={height}
            offsetStyle={{ left: mosaicMainFlow.left, top }}
            firstPageSpacerPx={spacer}
            flowRef={pageIndex === 0 ? mainRef : undefined}
          >
            {main}
          </PageWindow>
          <MakerCredit />
        </PageSheet>
      ))}
    </PageStack>
  );
}
