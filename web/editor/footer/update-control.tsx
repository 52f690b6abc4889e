import { Download, RefreshCw } from "lucide-react";
import type { Lang } from "../../document/texts";
import { updateStatusLabel, updateStatusTooltip, type UpdateStatus } from "../../host/update-check";
import { cn } from "../ui/cn";

export interface UpdateControlProps {
  status: UpdateStatus;
  lang: Lang;
  onCheck: () => void;
  onDownload: () => void;
}

/** The footer's update button; Chinese in both languages except the "off" state. */
export function UpdateControl({ status, lang, onCheck, onDownload }: UpdateControlProps) {
  const label = updateStatusLabel(status, lang);
  const base =
    "inline-flex h-6 items-center gap-1 rounded-md px-1.5 text-[11px] leading-none outline-none transition-colors [&_svg]:size-3 [&_svg]:shrink-0";
  const interactive = "hover:bg-accent focus-visible:ring-2 focus-visible:ring-ring";
  if (status.state === "available") {
    return (
      <button
        type="button"
        className={cn(base, interactive, "text-primary dark:text-red-400")}
        title={label}
        data-testid="update-status"
        onClick={onDownload}
      >
        <Download /> {label}
      </button>
    );
  }
  if (status.state === "off") {
    // A build without an update host: a plain, neutral note with nothing to press.
    return (
      <span className={cn(base, "hidden sm:inline-flex")} title={label} data-testid="update-status">
        {label}
      </span>
    );
  }
  return (
    <button
      type="button"
      className={cn(base, interactive, "hidden text-foreground sm:inline-flex")}
      title={updateStatusTooltip(status)}
      data-testid="update-status"
      onClick={onCheck}
    >
      <RefreshCw className={cn(status.state === "checking" && "animate-spin")} /> {label}
    </button>
  );
}
