import { memo, type ReactNode } from "react";
import type { Lang, LeftSection, MainEntry, MainSection, SideItem } from "../document";
import { Iso } from "./bidi";
import { FittedName } from "./fitted-name";
import { EntryHeadRow } from "./ledger-mosaic-entry";
import {
  headerContactLines,
  jobTitleText,
  ledgerGroupLabel,
  minimalLedgerGeometry,
  minimalLedgerPadXPx,
  shownDescriptionLines,
} from "./ledger-mosaic";
import { MakerCredit } from "./maker-credit";
import { PageSheet, PageStack, PageWindow, useSingleFlowLayout } from "./pagination";
import { extractContacts } from "./template-helpers";
import type { TemplateProps } from "./template-props";
import "./minimal-ledger.css";

function LedgerHeader({
  name,
  title,
  lang,
  leftSections,
}: {
  name: string;
  title: string;
  lang: Lang;
  leftSections: LeftSection[];
}) {
  const lines = headerContactLines(extractContacts(leftSections));
  return (
    <header className="resume-ml-header">
      <div className="resume-ml-header-row">
        <div className="resume-ml-identity">
          <FittedName text={name} className="resume-ml-name" baseSizePx={52} maxLines={2} />
          <div className="resume-ml-job-title">
            <Iso>{jobTitleText(title, lang)}</Iso>
          </div>
        </div>
        <div className="resume-ml-contacts">
          {lines.map((line, index) => (
            <div key={index}>
              <Iso>{line}</Iso>
            </div>
          ))}
        </div>
      </div>
      <div className="resume-ml-bar" />
    </header>
  );
}

/** A block of a row's content; `gap` is its distance from the block before it. */
interface RowPart {
  key: string;
  gap: "entry" | "part" | "item";
  node: ReactNode;
}

/**
 * A ledger row: the label on the left, the content blocks on the right. The engine does not
 * keep blocks whole inside grid cells, so the row is plain blocks beside a floated label;
 * the label and the first content block form one unbreakable block.
 */
function LedgerRow({ label, parts }: { label: string; parts: RowPart[] }) {
  const [first, ...rest] = parts;
  return (
    <section className="resume-ml-row">
      <div className="resume-ml-row-lead">
        <h3 className="resume-ml-label">{label}</h3>
        <div className="resume-ml-content">{first?.node}</div>
      </div>
      {rest.length > 0 ? (
        <div className="resume-ml-content resume-ml-row-rest">
          {rest.map((part) => (
            <div className={`resume-ml-part resume-ml-gap-${part.gap}`} key={part.key}>
              {part.node}
            </div>
          ))}
        </div>
      ) : null}
    </section>
  );
}

function DotRow({ line }: { line: string }) {
  return (
    <div className="resume-ml-dot-row">
      <span className="resume-ml-dot" />
      <span className="resume-ml-dot-text">{line}</span>
    </div>
  );
}

/** An entry as row parts: head, subtitle and first description part kept together, then the
 * further dot rows. */
function entryParts(entry: MainEntry, index: number): RowPart[] {
  const lines = shownDescriptionLines(entry);
  const first =
    lines.length === 1 ? (
      <p className="resume-ml-paragraph">{lines[0]}</p>
    ) : lines.length > 1 ? (
      <DotRow line={lines[0]} />
    ) : null;
  const lead: RowPart = {
    key: `e${index}`,
    gap: "entry",
    node: (
      <div className="resume-section-entry resume-lp-keep resume-ml-entry">
        <EntryHeadRow entry={entry} />
        {entry.subtitle !== "" ? (
          <div className="resume-ml-subtitle">
            <Iso>{entry.subtitle}</Iso>
          </div>
        ) : null}
        {first}
      </div>
    ),
  };
  return [
    lead,
    ...lines.slice(1).map((line, lineIndex): RowPart => ({
      key: `e${index}.${lineIndex}`,
      gap: "part",
      node: <DotRow line={line} />,
    })),
  ];
}

// Rows are memoised: the document keeps the objects an edit did not touch, so a keystroke
// renders only the row it changed, on every sheet.
const MainRow = memo(function MainRow({ section }: { section: MainSection }) {
  return <LedgerRow label={section.title} parts={section.entries.flatMap(entryParts)} />;
});

function SideCell({ item }: { item: SideItem }) {
  const label = item.label ?? "";
  return (
    <div className="resume-ml-item">
      <span className="resume-ml-item-lead">
        <Iso>{label !== "" ? label : item.value}</Iso>
      </span>
      {label !== "" ? (
        <span className="resume-ml-item-value">
          <Iso>{item.value}</Iso>
        </span>
      ) : null}
    </div>
  );
}

/** Side items two by two: each pair is one unbreakable row of the two equal columns. */
const SideRow = memo(function SideRow({ section, lang }: { section: LeftSection; lang: Lang }) {
  const parts: RowPart[] = [];
  for (let index = 0; index < section.items.length; index += 2) {
    const pair = section.items.slice(index, index + 2);
    parts.push({
      key: `i${index}`,
      gap: "item",
      node: (
        <div className="resume-ml-items">
          {pair.map((item, offset) => (
            <SideCell item={item} key={offset} />
          ))}
        </div>
      ),
    });
  }
  return <LedgerRow label={ledgerGroupLabel(section.title, lang)} parts={parts} />;
});

/** One column: header, then a ledger row per main section and per side group. No portrait. */
export function MinimalLedgerTemplate({ data, lang, onPageCount }: TemplateProps) {
  const layout = useSingleFlowLayout(
    minimalLedgerGeometry,
    minimalLedgerPadXPx,
    [data, lang],
    onPageCount,
  );
  const content = (
    <>
      <LedgerHeader
        name={data.name}
        title={data.title}
        lang={lang}
        leftSections={data.leftSections}
      />
      <div className="resume-ml-body">
        {data.mainSections.map((section, index) => (
          <MainRow section={section} key={`m${index}`} />
        ))}
        {data.leftSections.map((section, index) => (
          <SideRow section={section} lang={lang} key={`s${index}`} />
        ))}
      </div>
    </>
  );
  return (
    <PageStack>
      {layout.pageIndexes.map((pageIndex) => (
        <PageSheet key={pageIndex} pageIndex={pageIndex}>
          <PageWindow
            pageIndex={pageIndex}
            columnWidthPx={layout.columnWidthPx}
            columnHeightPx={layout.columnHeightPx}
            offsetStyle={layout.offsetStyle}
            flowRef={pageIndex === 0 ? layout.flowRef : undefined}
          >
            {content}
          </PageWindow>
          <MakerCredit />
        </PageSheet>
      ))}
    </PageStack>
  );
}
