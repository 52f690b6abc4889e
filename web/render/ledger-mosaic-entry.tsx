import type { MainEntry } from "../document";
import { entryDateText } from "./template-helpers";
import "./ledger-mosaic.css";

/** The head row of an entry in both ledger and mosaic: the title (always) and its dates. */
export function EntryHeadRow({ entry }: { entry: MainEntry }) {
  const date = entryDateText(entry);
  return (
    <div className="resume-lp-entry-head">
      <h4 className="resume-lp-entry-title">{entry.title}</h4>
      {date !== "" ? <span className="resume-lp-entry-date">{date}</span> : null}
    </div>
  );
}
