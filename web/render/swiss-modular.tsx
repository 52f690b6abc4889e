import { memo } from "react";
import type { MainEntry, MainSection } from "../document";
import type { PageGeometry } from "./page-geometry";
import {
  SwissContactList,
  SwissGroupGrid,
  SwissKeptSection,
  SwissLabel,
  SwissLines,
  SwissPages,
  SwissRule,
  type SwissHeaderProps,
} from "./swiss-shared";
import { swissTexts } from "./swiss-tags";
import { entryDateParts, extractContacts } from "./template-helpers";
import { Iso, IsoParts } from "./bidi";
import { FittedName } from "./fitted-name";
import type { TemplateProps } from "./template-props";
import "./swiss-modular.css";

export const swissModularGeometry: PageGeometry = {
  padTopPx: 36,
  padBottomPx: 36,
  firstPageReservedTopPx: 0,
};

function Header({ data, lang, avatar }: SwissHeaderProps) {
  const texts = swissTexts[lang];
  const jobTitle = data.title.trim() !== "" ? data.title : texts.candidate;
  return (
    <header className="resume-swm-header">
      <div className="resume-swm-head-grid">
        <div className="resume-swm-identity">
          <div className="resume-sw-eyebrow">{texts.resume}</div>
          <FittedName
            text={data.name}
            className="resume-sw-name resume-swm-name"
            baseSizePx={42}
            maxLines={2}
          />
          <div className="resume-swm-job-title">
            <Iso>{jobTitle}</Iso>
          </div>
        </div>
        <div className="resume-swm-aside">
          {avatar(80)}
          <div className="resume-swm-contact-box">
            <SwissContactList
              lang={lang}
              contacts={extractContacts(data.leftSections)}
              align="right"
              spacing={6}
            />
          </div>
        </div>
      </div>
      <div className="resume-swm-bar" aria-hidden="true" />
    </header>
  );
}

/** One ruled table row, never split: date, content, accent marker. */
function Entry({ entry, last }: { entry: MainEntry; last: boolean }) {
  const date = entryDateParts(entry);
  return (
    <div className={`resume-section-entry resume-swm-entry${last ? " resume-swm-entry-last" : ""}`}>
      <div className="resume-sw-date resume-swm-date">
        {date.length > 0 ? <IsoParts parts={date} /> : "—"}
      </div>
      <div className="resume-swm-content">
        <h3 className="resume-sw-entry-title">
          <Iso>{entry.title}</Iso>
        </h3>
        {entry.subtitle !== "" ? (
          <div className="resume-sw-subtitle">
            <Iso>{entry.subtitle}</Iso>
          </div>
        ) : null}
        <SwissLines lines={entry.description} />
      </div>
      <span className="resume-swm-marker" aria-hidden="true" />
    </div>
  );
}

// Memoised: the document keeps the sections an edit did not touch.
const Section = memo(function Section({ section }: { section: MainSection }) {
  return (
    <SwissKeptSection
      className="resume-swm-section"
      head={
        <div className="resume-swm-section-head">
          <SwissLabel className="resume-section-heading">{section.title}</SwissLabel>
          <SwissRule className="resume-swm-section-rule" />
        </div>
      }
      entries={section.entries}
      entry={(entry, last) => <Entry entry={entry} last={last} />}
    />
  );
});

/** Swiss Modular: name, portrait and contact box; side groups as modules; a ruled table. */
export function SwissModularTemplate(props: TemplateProps) {
  const { data, lang } = props;
  return (
    <SwissPages
      props={props}
      geometry={swissModularGeometry}
      className="resume-swm-page"
      content={({ avatar }) => (
        <div className="resume-swm">
          <Header data={data} lang={lang} avatar={avatar} />
          <div className="resume-swm-body">
            <SwissGroupGrid
              lang={lang}
              groups={data.leftSections}
              className="resume-swm-modules"
              groupClassName="resume-swm-module"
            />
            {data.mainSections.map((section, index) => (
              <Section key={index} section={section} />
            ))}
          </div>
        </div>
      )}
    />
  );
}
