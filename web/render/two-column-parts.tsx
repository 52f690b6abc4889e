import type { ReactNode } from "react";
import type { LeftSection, MainEntry, MainSection, SideItem } from "../document";
import "./two-column-parts.css";

// The side groups and main sections shared by Two Column and Executive Split. Each template
// passes its class prefix (`resume-tc`, `resume-es`), so both keep their own class names; the
// common rules live in two-column-parts.css and the differences in CSS variables.

type Prefix = "resume-tc" | "resume-es";

// The engine ignores break-after: avoid inside columns, so a heading is kept with what
// follows by an unbreakable wrapper around it and the first item or entry part. The
// property stays on the headings for engines that honour it.
export function SideGroup({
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
}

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
        <span className={`${p}-rail-date`}>{entry.endDate ?? ""}</span>
        <span className={`${p}-rail-line`} />
        <span className={`${p}-rail-date`}>{entry.startDate ?? ""}</span>
      </div>
      <div className={`${p}-body`}>
        <div className={`${p}-head`}>
          <h3 className={`${p}-entry-title`}>{entry.title}</h3>
          <span className={`${p}-subtitle`}>{entry.subtitle}</span>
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
        {date !== "" ? <span className={`${p}-undated-date`}>{date}</span> : null}
        <h3 className={`${p}-entry-title`}>{entry.title}</h3>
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
function Entry({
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
}

export function MainContent({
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
      {sections.map((section, index) => {
        const [first, ...rest] = section.entries;
        const heading = (
          <h2 className={headingClassName} key="heading">
            {section.title}
          </h2>
        );
        return (
          <section className={`${p}-section`} key={index}>
            {first ? <Entry entry={first} heading={heading} prefix={p} /> : heading}
            {rest.map((entry, entryIndex) => (
              <Entry entry={entry} key={entryIndex} prefix={p} />
            ))}
          </section>
        );
      })}
    </div>
  );
}
