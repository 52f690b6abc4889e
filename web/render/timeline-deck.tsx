import { memo } from "react";
import type { Lang, LeftSection, MainEntry, MainSection, ResumeData } from "../document";
import { AvatarSlot } from "./avatar";
import { BandPages, DescriptionLines } from "./band-parts";
import {
  contactLines,
  holdsCjk,
  labelColonValue,
  labelColonValueParts,
  mailFirstOrder,
  shownLines,
  timelineTitleFallback,
} from "./band-texts";
import { FittedName } from "./fitted-name";
import { renderIcon } from "./icon";
import type { PageGeometry } from "./page-geometry";
import { entryDateParts, extractContacts } from "./template-helpers";
import { Iso, IsoParts } from "./bidi";
import type { TemplateProps } from "./template-props";
import "./timeline-deck.css";

export const timelineDeckGeometry: PageGeometry = {
  padTopPx: 28,
  padBottomPx: 28,
  firstPageReservedTopPx: 0,
};
/** Horizontal page padding; the band bleeds over it, so the window is not clipped. */
export const timelineDeckPadXPx = 32;

const photoPlaceholder: Readonly<Record<Lang, string>> = { zh: "照片", en: "Photo" };

function Band({
  data,
  lang,
  avatarUrl,
  onOpenAvatar,
}: {
  data: ResumeData;
  lang: Lang;
  avatarUrl: string;
  onOpenAvatar?: () => void;
}) {
  return (
    <header className="resume-td-band">
      <AvatarSlot
        lang={lang}
        url={avatarUrl}
        placeholder={photoPlaceholder[lang]}
        onOpen={onOpenAvatar}
        className="resume-td-portrait"
        placeholderClassName="resume-td-portrait-placeholder"
        buttonClassName="resume-td-portrait-button"
      />
      <div className="resume-td-band-text">
        <div className="resume-td-identity">
          <FittedName text={data.name} className="resume-td-name" baseSizePx={29} maxLines={2} />
          <div className="resume-td-job-title">
            {data.title !== "" ? data.title : timelineTitleFallback[lang]}
          </div>
          {data.gender !== "" ? (
            <div className="resume-td-gender">
              <Iso>{data.gender}</Iso>
            </div>
          ) : null}
        </div>
        <div className="resume-td-contacts">
          {contactLines(extractContacts(data.leftSections), mailFirstOrder).map((line) => (
            <div className="resume-td-anywhere" data-field={line.field} key={line.field}>
              <bdi>{line.value}</bdi>
            </div>
          ))}
        </div>
      </div>
    </header>
  );
}

function SideCard({ group }: { group: LeftSection }) {
  return (
    <div className="resume-td-card">
      <h3 className="resume-td-card-title">{group.title}</h3>
      <ul className="resume-td-card-items">
        {group.items.map((item, index) => (
          <li
            className={
              holdsCjk(labelColonValue(item))
                ? "resume-td-card-item resume-td-card-item-cjk"
                : "resume-td-card-item"
            }
            key={index}
          >
            <span className="resume-td-card-icon">{renderIcon(item.icon, 11)}</span>
            <span className="resume-td-card-text">
              <IsoParts parts={labelColonValueParts(item)} />
            </span>
          </li>
        ))}
      </ul>
    </div>
  );
}

function TimelineEntry({ entry }: { entry: MainEntry }) {
  const date = entryDateParts(entry);
  return (
    <div className="resume-td-entry">
      <span className="resume-td-line" aria-hidden="true" />
      <span className="resume-td-dot" aria-hidden="true" />
      <div className="resume-td-entry-card">
        <div className="resume-td-entry-head">
          <h3 className="resume-td-entry-title">
            <Iso>{entry.title}</Iso>
          </h3>
          {date.length > 0 ? (
            <span className="resume-td-entry-date">
              <IsoParts parts={date} />
            </span>
          ) : null}
        </div>
        {entry.subtitle !== "" ? (
          <div className="resume-td-entry-subtitle">
            <Iso>{entry.subtitle}</Iso>
          </div>
        ) : null}
        <DescriptionLines
          lines={shownLines(entry)}
          paragraphClassName="resume-td-paragraph"
          listClassName="resume-td-bullets"
        />
      </div>
    </div>
  );
}

// The engine ignores break-after: avoid inside columns: the head row is kept with the first
// entry by an unbreakable wrapper around both.
// Memoised: the document keeps the sections an edit did not touch.
const MainSectionBlock = memo(function MainSectionBlock({ section }: { section: MainSection }) {
  const [first, ...rest] = section.entries;
  return (
    <section className="resume-td-section">
      <div className="resume-td-keep">
        <div className="resume-td-section-head">
          <span className="resume-td-rule" aria-hidden="true" />
          <h2 className="resume-td-section-title">{section.title}</h2>
        </div>
        {first ? <TimelineEntry entry={first} /> : null}
      </div>
      {rest.map((entry, index) => (
        <TimelineEntry entry={entry} key={index} />
      ))}
    </section>
  );
});

export function TimelineDeckTemplate(props: TemplateProps) {
  const { data, lang } = props;
  return (
    <BandPages
      props={props}
      geometry={timelineDeckGeometry}
      padXPx={timelineDeckPadXPx}
      content={({ avatarUrl, onOpenAvatar }) => (
        <>
          <Band data={data} lang={lang} avatarUrl={avatarUrl} onOpenAvatar={onOpenAvatar} />
          <div className="resume-td-body">
            <div className="resume-td-side">
              {data.leftSections.map((group, index) => (
                <SideCard group={group} key={index} />
              ))}
            </div>
            <div className="resume-td-main">
              {data.mainSections.map((section, index) => (
                <MainSectionBlock section={section} key={index} />
              ))}
            </div>
          </div>
        </>
      )}
    />
  );
}
