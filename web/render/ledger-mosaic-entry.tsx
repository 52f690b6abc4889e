import type { MainEntry } from "../document";
import { Iso, IsoParts } from "./bidi";
import { entryDateParts } from "./template-helpers";
import "./ledger-mosaic.css";

/** The head row of an entry in both ledger and mosaic: the title (always) and its dates. */
export function EntryHeadRow({ entry }: { entry: MainEntry }) {
  const date = entryDateParts(entry);
  return (
    <div className="resume-lp-entry-head">
      <h4 className="resume-lp-entry-title">
        <Iso>{entry.title}</Iso>
      </h4>
      {date.length > 0 ? (
        <span className="resume-lp-entry-date">
          <IsoParts parts={date} />
        </span>
      ) : null}
    </div>
  );
}
