import { Fragment, memo, type ReactNode } from "react";
import type { Lang, LeftSection, MainEntry, MainSection, ResumeData } from "../document";
import { AvatarSlot } from "./avatar";
import { greyTone } from "./portrait-print";
import {
  contactLines,
  educationYearsLabel,
  headerBandContactPrefix,
  mailFirstOrder,
  projectSecondLine,
  shownLines,
  workSecondLineParts,
} from "./band-texts";
import { BandPages } from "./band-parts";
import { Iso, IsoParts } from "./bidi";
import { FittedName } from "./fitted-name";
import { renderIcon } from "./icon";
import type { PageGeometry } from "./page-geometry";
import {
  classifySection,
  extractContacts,
  findBasicsSection,
  dateRangeParts,
  isBasicsSection,
  partsText,
  splitName,
  userPart,
  type SectionKind,
} from "./template-helpers";
import type { TemplateProps } from "./template-props";
import "./header-band.css";

export const headerBandGeometry: PageGeometry = {
  padTopPx: 28,
  padBottomPx: 28,
  firstPageReservedTopPx: 0,
};
/** Horizontal page padding; the header bleeds over it, so the window is not clipped. */
export const headerBandPadXPx = 40;

const photoPlaceholder: Readonly<Record<Lang, string>> = { zh: "照片", en: "Photo" };

function ContactBlock({ data, lang }: { data: ResumeData; lang: Lang }) {
  const group = findBasicsSection(data.leftSections);
  if (group && group.items.length > 0) {
    return (
      <div className="resume-hb-contacts">
        {group.items.map((item, index) => (
          <div className="resume-hb-contact-row" key={index}>
            <span className="resume-hb-contact-text">
              {(item.label ?? "") !== "" ? (
                <>
                  <span className="resume-hb-strong">
                    <Iso>{item.label}</Iso>
                  </span>{" "}
                  <Iso>{item.value}</Iso>
                </>
              ) : (
                <Iso>{item.value}</Iso>
              )}
            </span>
            {item.icon !== "" ? (
              <span className="resume-hb-contact-icon">{renderIcon(item.icon, 11)}</span>
            ) : null}
          </div>
        ))}
      </div>
    );
  }
  const prefixes = headerBandContactPrefix[lang];
  return (
    <div className="resume-hb-contacts">
      {contactLines(extractContacts(data.leftSections), mailFirstOrder).map((line) => (
        <div className="resume-hb-contact-line" data-field={line.field} key={line.field}>
          <span className="resume-hb-strong">{prefixes[line.field]}</span> <Iso>{line.value}</Iso>
        </div>
      ))}
    </div>
  );
}

function Header({
  data,
  lang,
  avatarUrl,
  onOpenAvatar,
  tooltip,
}: {
  data: ResumeData;
  lang: Lang;
  avatarUrl: string;
  onOpenAvatar?: () => void;
  tooltip?: string;
}) {
  const { first, last } = splitName(data.name);
  return (
    <header className="resume-hb-header">
      <AvatarSlot
        lang={lang}
        url={avatarUrl}
        placeholder={photoPlaceholder[lang]}
        onOpen={onOpenAvatar}
        tooltip={tooltip}
        className="resume-hb-portrait"
        imageClassName="resume-hb-portrait-image"
        tone={greyTone}
        placeholderClassName="resume-hb-portrait-placeholder"
        buttonClassName="resume-hb-portrait-button"
      />
      <div className="resume-hb-panel">
        <div className="resume-hb-name-block">
          <FittedName text={data.name} className="resume-hb-name" baseSizePx={26} maxLines={2}>
            <span className="resume-hb-first" data-fit-line="">
              <bdi>{first}</bdi>
            </span>
            {last !== "" ? (
              <span className="resume-hb-last" data-fit-line="">
                <bdi>{last}</bdi>
              </span>
            ) : null}
          </FittedName>
          {data.gender !== "" ? (
            <div className="resume-hb-gender">
              <Iso>{data.gender}</Iso>
            </div>
          ) : null}
        </div>
        <div className="resume-hb-title-block">
          <h2 className="resume-hb-job-title">
            <Iso>{data.title}</Iso>
          </h2>
          <ContactBlock data={data} lang={lang} />
        </div>
      </div>
    </header>
  );
}

// A row's content is a list of pieces, each a block the engine may move to the next page
// but never cuts. The first piece shares an unbreakable block with the row's label, so a
// label is never left alone at the foot of a page. (Rows are plain blocks, not grids: this
// engine does not keep blocks inside grid items whole across a page break.)
type Gap = "none" | "entry" | "part" | "item";

type Piece = ReactNode;

/** A piece with the space above it (none for the first of a row). */
function piece(gap: Gap, key: string, className: string, children: ReactNode): Piece {
  return (
    <div className={`${className} resume-hb-gap-${gap}`} key={key}>
      {children}
    </div>
  );
}

function EducationCell({ entry, lang }: { entry: MainEntry; lang: Lang }) {
  const start = entry.startDate ?? "";
  const end = entry.endDate ?? "";
  return (
    <div className="resume-hb-edu-cell">
      {entry.title !== "" ? (
        <h3 className="resume-hb-entry-title">
          <Iso>{entry.title}</Iso>
        </h3>
      ) : null}
      {entry.subtitle !== "" ? (
        <div className="resume-hb-edu-subtitle">
          <Iso>{entry.subtitle}</Iso>
        </div>
      ) : null}
      {start !== "" || end !== "" ? (
        <div className="resume-hb-small">
          {educationYearsLabel[lang]}: <IsoParts parts={dateRangeParts(lang, start, end)} />
        </div>
      ) : null}
      {shownLines(entry).map((line, index) => (
        <div className="resume-hb-small" key={index}>
          <Iso>{line}</Iso>
        </div>
      ))}
    </div>
  );
}

/** Education: lines of two cells side by side (one cell when the section has one entry). */
function educationPieces(section: MainSection, lang: Lang): Piece[] {
  const pieces: Piece[] = [];
  const paired = section.entries.length > 1;
  for (let index = 0; index < section.entries.length; index += paired ? 2 : 1) {
    const cells = section.entries.slice(index, index + (paired ? 2 : 1));
    pieces.push(
      piece(
        index === 0 ? "none" : "entry",
        `e${index}`,
        paired ? "resume-hb-edu-line resume-hb-edu-pair" : "resume-hb-edu-line",
        cells.map((entry, cell) => <EducationCell entry={entry} lang={lang} key={cell} />),
      ),
    );
  }
  return pieces;
}

// Work and project entries are kept whole: the engine ignores break-after: avoid inside
// columns, and the title and second line must stay with the paragraph.
function workPieces(section: MainSection, kind: "work" | "projects"): Piece[] {
  return section.entries.map((entry, index) => {
    const second =
      kind === "work" ? workSecondLineParts(entry) : [userPart(projectSecondLine(entry))];
    const lines = shownLines(entry);
    return piece(
      index === 0 ? "none" : "entry",
      `w${index}`,
      "resume-hb-work-entry",
      <>
        {entry.title !== "" ? (
          <h3 className="resume-hb-entry-title">
            <Iso>{entry.title}</Iso>
          </h3>
        ) : null}
        {partsText(second) !== "" ? (
          <div className="resume-hb-second-line">
            <IsoParts parts={second} />
          </div>
        ) : null}
        {lines.length > 0 ? (
          <p className="resume-hb-paragraph">
            {lines.map((line, lineIndex) => (
              <Fragment key={lineIndex}>
                {lineIndex > 0 ? " " : null}
                <bdi>{line}</bdi>
              </Fragment>
            ))}
          </p>
        ) : null}
      </>,
    );
  });
}

/** Other: the head, subtitle and dates kept with the first line; the other lines follow. */
function otherPieces(section: MainSection, lang: Lang): Piece[] {
  const pieces: Piece[] = [];
  section.entries.forEach((entry, entryIndex) => {
    const date = entry.date ?? "";
    const start = entry.startDate ?? "";
    const end = entry.endDate ?? "";
    const lines = shownLines(entry);
    const kept: ReactNode[] = [];
    if (date !== "" || entry.title !== "") {
      kept.push(
        <div className="resume-hb-other-head" key="head">
          {date !== "" ? (
            <span className="resume-hb-other-date">
              <Iso>{date}</Iso>
            </span>
          ) : null}
          {entry.title !== "" ? (
            <h3 className="resume-hb-entry-title">
              <Iso>{entry.title}</Iso>
            </h3>
          ) : null}
        </div>,
      );
    }
    if (entry.subtitle !== "") {
      kept.push(
        <div className="resume-hb-other-subtitle" key="subtitle">
          <Iso>{entry.subtitle}</Iso>
        </div>,
      );
    }
    if (start !== "" || end !== "") {
      kept.push(
        <div className="resume-hb-small" key="range">
          <IsoParts parts={dateRangeParts(lang, start, end)} />
        </div>,
      );
    }
    const [firstLine, ...restLines] = lines;
    if (firstLine !== undefined) {
      kept.push(
        <div className="resume-hb-line" key="line">
          <Iso>{firstLine}</Iso>
        </div>,
      );
    }
    if (kept.length === 0) return;
    const gap: Gap = pieces.length === 0 ? "none" : "entry";
    pieces.push(piece(gap, `o${entryIndex}`, "resume-hb-keep", kept));
    restLines.forEach((line, lineIndex) => {
      pieces.push(
        piece("part", `o${entryIndex}-${lineIndex}`, "resume-hb-line", <Iso>{line}</Iso>),
      );
    });
  });
  return pieces;
}

function sectionPieces(section: MainSection, lang: Lang): Piece[] {
  const kind: SectionKind = classifySection(section.title);
  if (kind === "education") return educationPieces(section, lang);
  if (kind === "work" || kind === "projects") return workPieces(section, kind);
  return otherPieces(section, lang);
}

function groupPieces(group: LeftSection): Piece[] {
  return group.items.map((item, index) => (
    <li
      className={`resume-hb-list-item resume-hb-gap-${index === 0 ? "none" : "item"}`}
      key={index}
    >
      {(item.label ?? "") !== "" ? (
        <>
          <span className="resume-hb-strong">
            <Iso>{item.label}</Iso>:
          </span>{" "}
          <Iso>{item.value}</Iso>
        </>
      ) : (
        <Iso>{item.value}</Iso>
      )}
    </li>
  ));
}

function Row({
  label,
  kind,
  pieces,
  list = false,
}: {
  label: string;
  kind: string;
  pieces: Piece[];
  list?: boolean;
}) {
  const Content = list ? "ul" : "div";
  const contentClass = list ? "resume-hb-content resume-hb-list" : "resume-hb-content";
  const [first, ...rest] = pieces;
  return (
    <section className="resume-hb-row" data-kind={kind}>
      <div className="resume-hb-lead">
        <h2 className="resume-hb-label">
          <Iso>{label}</Iso>
        </h2>
        <Content className={contentClass}>{first}</Content>
      </div>
      {rest.length > 0 ? (
        <Content className={`${contentClass} resume-hb-rest`}>{rest}</Content>
      ) : null}
    </section>
  );
}

// Rows are memoised: the document keeps the objects an edit did not touch, so a keystroke
// renders only the row it changed, on every sheet.
const MainRow = memo(function MainRow({ section, lang }: { section: MainSection; lang: Lang }) {
  return (
    <Row
      label={section.title}
      kind={classifySection(section.title)}
      pieces={sectionPieces(section, lang)}
    />
  );
});

const GroupRow = memo(function GroupRow({ group }: { group: LeftSection }) {
  return <Row label={group.title} kind="group" pieces={groupPieces(group)} list />;
});

function Body({ data, lang }: { data: ResumeData; lang: Lang }) {
  return (
    <div className="resume-hb-body">
      {data.mainSections
        .filter((section) => section.entries.length > 0)
        .map((section, index) => (
          <MainRow section={section} lang={lang} key={`m${index}`} />
        ))}
      {data.leftSections
        .filter((group) => !isBasicsSection(group.title))
        .map((group, index) => (
          <GroupRow group={group} key={`s${index}`} />
        ))}
    </div>
  );
}

export function HeaderBandTemplate(props: TemplateProps) {
  const { data, lang } = props;
  return (
    <BandPages
      props={props}
      geometry={headerBandGeometry}
      padXPx={headerBandPadXPx}
      content={({ avatarUrl, onOpenAvatar, tooltip }) => (
        <>
          <Header
            data={data}
            lang={lang}
            avatarUrl={avatarUrl}
            onOpenAvatar={onOpenAvatar}
            tooltip={tooltip}
          />
          <Body data={data} lang={lang} />
        </>
      )}
    />
  );
}
