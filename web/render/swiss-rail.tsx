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
import "./swiss-rail.css";

export const swissRailGeometry: PageGeometry = {
  padTopPx: 36,
  padBottomPx: 36,
  firstPageReservedTopPx: 0,
};

function Header({ data, lang, avatar }: SwissHeaderProps) {
  const jobTitle = data.title.trim() !== "" ? data.title : swissTexts[lang].focus;
  return (
    <header className="resume-swr-header">
      <div className="resume-swr-head-grid">
        {avatar(96)}
        <div className="resume-swr-identity">
          <FittedName
            text={data.name}
            className="resume-sw-name resume-swr-name"
            baseSizePx={40}
            maxLines={2}
          />
          <div className="resume-sw-eyebrow resume-swr-job-title">
            <Iso>{jobTitle}</Iso>
          </div>
        </div>
        <div className="resume-swr-contacts">
          <SwissContactList
            lang={lang}
            contacts={extractContacts(data.leftSections)}
            align="right"
            spacing={4}
          />
        </div>
      </div>
      <SwissRule className="resume-swr-rule" />
    </header>
  );
}

/** An entry on the rail, never split: dashed line, accent square, head, lines. */
function Entry({ entry, last }: { entry: MainEntry; last: boolean }) {
  const date = entryDateParts(entry);
  return (
    <div className={`resume-section-entry resume-swr-entry${last ? " resume-swr-entry-last" : ""}`}>
      <span className="resume-swr-line" aria-hidden="true" />
      <span className="resume-swr-marker" aria-hidden="true" />
      <div className="resume-swr-content">
        <div className="resume-swr-entry-head">
          <h3 className="resume-sw-entry-title">
            <Iso>{entry.title}</Iso>
          </h3>
          {date.length > 0 ? (
            <div className="resume-sw-date resume-swr-date">
              <IsoParts parts={date} />
            </div>
          ) : null}
        </div>
        {entry.subtitle !== "" ? (
          <div className="resume-sw-subtitle">
            <Iso>{entry.subtitle}</Iso>
          </div>
        ) : null}
        <SwissLines lines={entry.description} />
      </div>
    </div>
  );
}

// Memoised: the document keeps the sections an edit did not touch.
const Section = memo(function Section({ section }: { section: MainSection }) {
  return (
    <SwissKeptSection
      className="resume-swr-section"
      head={<SwissLabel className="resume-section-heading">{section.title}</SwissLabel>}
      entries={section.entries}
      entry={(entry, last) => <Entry entry={entry} last={last} />}
    />
  );
});

/** Swiss Rail: a header row, the main sections on a dashed rail, side groups in two columns. */
export function SwissRailTemplate(props: TemplateProps) {
  const { data, lang } = props;
  return (
    <SwissPages
      props={props}
      geometry={swissRailGeometry}
      className="resume-swr-page"
      content={({ avatar }) => (
        <div className="resume-swr">
          <Header data={data} lang={lang} avatar={avatar} />
          <div className="resume-swr-body">
            {data.mainSections.map((section, index) => (
              <Section key={index} section={section} />
            ))}
            <SwissGroupGrid
              lang={lang}
              groups={data.leftSections}
              className="resume-swr-groups"
              groupClassName="resume-swr-group"
            />
          </div>
        </div>
      )}
    />
  );
}
