import { memo, type ReactNode } from "react";
import type { Lang, MainEntry, MainSection, ResumeData } from "../document";
import type { PageGeometry } from "./page-geometry";
import {
  SwissContactList,
  SwissItemList,
  SwissLabel,
  SwissLines,
  SwissPages,
  SwissRule,
  type SwissHeaderProps,
} from "./swiss-shared";
import { swissTexts } from "./swiss-tags";
import { entryDateParts, extractContacts, splitContactSection } from "./template-helpers";
import { Iso, IsoParts } from "./bidi";
import { FittedName } from "./fitted-name";
import type { TemplateProps } from "./template-props";
import "./swiss-statement.css";

export const swissStatementGeometry: PageGeometry = {
  padTopPx: 40,
  padBottomPx: 40,
  firstPageReservedTopPx: 0,
};

function Header({ data, lang, avatar }: SwissHeaderProps) {
  const texts = swissTexts[lang];
  const jobTitle = data.title.trim() !== "" ? data.title : texts.profile;
  return (
    <header className="resume-sws-header">
      <div className="resume-sws-bar" aria-hidden="true" />
      <div className="resume-sws-head-grid">
        {avatar(96)}
        <div className="resume-sws-identity">
          <div className="resume-sw-eyebrow">
            <Iso>{jobTitle}</Iso>
          </div>
          <FittedName
            text={data.name}
            className="resume-sw-name resume-sws-name"
            baseSizePx={46}
            maxLines={2}
          />
          {data.gender !== "" ? (
            <div className="resume-sws-gender">
              <Iso>{data.gender}</Iso>
            </div>
          ) : null}
        </div>
        <div className="resume-sws-card">
          <h2 className="resume-sws-card-heading">{texts.contact}</h2>
          <SwissContactList
            lang={lang}
            contacts={extractContacts(data.leftSections)}
            align="left"
            spacing={6}
          />
        </div>
      </div>
      <SwissRule className="resume-sws-rule" />
    </header>
  );
}

// The head row is kept with the first description line (and, for a section's first entry,
// the section label with both) by one unbreakable block.
function Entry({ entry, lead, last }: { entry: MainEntry; lead?: ReactNode; last: boolean }) {
  const date = entryDateParts(entry);
  const head = (
    <div className="resume-sws-entry-head">
      <div className="resume-sws-entry-names">
        <h3 className="resume-sw-entry-title">
          <Iso>{entry.title}</Iso>
        </h3>
        {entry.subtitle !== "" ? (
          <div className="resume-sw-subtitle">
            <Iso>{entry.subtitle}</Iso>
          </div>
        ) : null}
      </div>
      {date.length > 0 ? (
        <div className="resume-sw-date resume-sws-date">
          <IsoParts parts={date} />
        </div>
      ) : null}
    </div>
  );
  const classes = ["resume-section-entry", "resume-sws-entry"];
  if (lead !== undefined) classes.push("resume-sws-entry-first");
  if (last) classes.push("resume-sws-entry-last");
  return (
    <div className={classes.join(" ")}>
      <SwissLines
        lines={entry.description}
        lead={
          <>
            {lead}
            {head}
          </>
        }
      />
    </div>
  );
}

// Memoised: the document keeps the sections an edit did not touch.
const Section = memo(function Section({ section }: { section: MainSection }) {
  const label = <SwissLabel className="resume-section-heading">{section.title}</SwissLabel>;
  return (
    <section className="resume-sws-section">
      {section.entries.length === 0
        ? label
        : section.entries.map((entry, index) => (
            <Entry
              key={index}
              entry={entry}
              lead={index === 0 ? label : undefined}
              last={index === section.entries.length - 1}
            />
          ))}
    </section>
  );
});

function Body({ data, lang }: { data: ResumeData; lang: Lang }) {
  const { others } = splitContactSection(data.leftSections);
  return (
    <div className="resume-sws-body">
      <aside className="resume-sws-aside">
        {others.map((group, index) => (
          <div className="resume-sws-group" key={index}>
            <SwissLabel>{group.title}</SwissLabel>
            <SwissItemList lang={lang} items={group.items} spacing={8} />
          </div>
        ))}
      </aside>
      <div className="resume-sws-main">
        {data.mainSections.map((section, index) => (
          <Section key={index} section={section} />
        ))}
      </div>
    </div>
  );
}

/** Swiss Statement: portrait, light name and a tinted contact card; a narrow aside. */
export function SwissStatementTemplate(props: TemplateProps) {
  const { data, lang } = props;
  return (
    <SwissPages
      props={props}
      geometry={swissStatementGeometry}
      className="resume-sws-page"
      content={({ avatar }) => (
        <div className="resume-sws">
          <Header data={data} lang={lang} avatar={avatar} />
          <Body data={data} lang={lang} />
        </div>
      )}
    />
  );
}
