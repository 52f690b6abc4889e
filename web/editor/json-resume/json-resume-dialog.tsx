import { useMemo } from "react";
import type { ResumeData } from "../../document";
import { vitaloomToJsonResume, type JsonResumeLeftOut } from "../../document/json-resume-export";
import { jsonResumeTexts, type JsonResumeTexts } from "../../document/json-resume-texts";
import type { Lang } from "../../document/texts";
import { Button } from "../ui/button";
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from "../ui/dialog";

export interface JsonResumeDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  document: ResumeData;
  lang: Lang;
  /** Asks for the file and writes it; the dialog has closed by then. */
  onConfirm: () => void;
}

/** Lists at most a few names, so a long document keeps the dialog short. */
const shownNames = 4;

function namesLine(label: string, names: string[], texts: JsonResumeTexts): string | null {
  if (names.length === 0) return null;
  const shown = names.slice(0, shownNames).map((name) => `“${name}”`);
  if (names.length > shownNames) shown.push(texts.more(names.length - shownNames));
  return `${label}: ${shown.join(", ")}`;
}

function leftOutLines(leftOut: JsonResumeLeftOut, texts: JsonResumeTexts): string[] {
  const lines = [texts.templateAndTheme];
  if (leftOut.fields.includes("gender")) lines.push(texts.gender);
  if (leftOut.fields.includes("portrait")) lines.push(texts.portrait);
  const named: [string, string[]][] = [
    [texts.sideGroups, leftOut.sideGroups],
    [texts.sideItems, leftOut.sideItems],
    [texts.mainSections, leftOut.mainSections],
    [texts.dates, leftOut.dates],
  ];
  for (const [label, names] of named) {
    const line = namesLine(label, names, texts);
    if (line !== null) lines.push(line);
  }
  return lines;
}

/** Says what the JSON Resume file will not hold before the save dialog asks for a file. */
export function JsonResumeDialog({
  open,
  onOpenChange,
  document,
  lang,
  onConfirm,
}: JsonResumeDialogProps) {
  const texts = jsonResumeTexts[lang];
  const lines = useMemo(
    () => (open ? leftOutLines(vitaloomToJsonResume(document).leftOut, texts) : []),
    [open, document, texts],
  );
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="resume-json-resume-dialog sm:max-w-md">
        <DialogHeader>
          <DialogTitle>{texts.dialogTitle}</DialogTitle>
          <DialogDescription>{texts.dialogIntro}</DialogDescription>
        </DialogHeader>
        <ul className="list-disc space-y-1 pl-5 text-sm break-words">
          {lines.map((line) => (
            <li key={line}>{line}</li>
          ))}
        </ul>
        <p className="text-sm text-muted-foreground">{texts.nothingElse}</p>
        <div className="flex justify-end gap-2">
          <Button type="button" variant="outline" onClick={() => onOpenChange(false)}>
            {texts.cancel}
          </Button>
          <Button
            type="button"
            onClick={() => {
              onOpenChange(false);
              onConfirm();
            }}
          >
            {texts.confirm}
          </Button>
        </div>
      </DialogContent>
    </Dialog>
  );
}
