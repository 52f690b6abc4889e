import { CircleDot, FileText } from "lucide-react";
import { memo, type ReactNode } from "react";
import { appVersion } from "../app-info";

export interface StatusFooterProps {
  /** The file path, or the "not saved" text when the document has no file. */
  pathText: string;
  /** Shown after the path while the document has changes that are in no file. */
  unsavedText?: string | null;
  /** The update control, placed before the version. */
  updateControl?: ReactNode;
}

// Memoised: the shell renders on every change of the document, and these props keep their
// identity across those renders.
export const StatusFooter = memo(function StatusFooter({
  pathText,
  unsavedText,
  updateControl,
}: StatusFooterProps) {
  return (
    <footer className="app-footer flex h-7 shrink-0 items-center justify-between gap-3 border-t bg-muted px-2 text-[11px] leading-none text-neutral-600 sm:px-3 dark:text-muted-foreground">
      <div className="flex min-w-0 items-center gap-1.5" title={pathText}>
        <FileText className="size-3.5 shrink-0" />
        <span className="truncate" data-testid="footer-path">
          {pathText}
        </span>
        {unsavedText ? (
          <span
            className="ml-1.5 flex shrink-0 items-center gap-1 font-medium text-foreground"
            data-testid="footer-unsaved"
          >
            <CircleDot className="size-3 shrink-0" aria-hidden="true" />
            {unsavedText}
          </span>
        ) : null}
      </div>
      <div className="flex shrink-0 items-center gap-1">
        {updateControl}
        <span>v{appVersion}</span>
      </div>
    </footer>
  );
});
