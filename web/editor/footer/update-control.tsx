import { Download, RefreshCw } from "lucide-react";
import { cn } from "../ui/cn";
import {
  updateStatusLabel,
  updateStatusTooltip,
  type UpdateStatus,
} from "../../document/update-check";

export interface UpdateControlProps {
  status: UpdateStatus;
  onCheck: () => void;
  onDownload: () => void;
}

/** The footer's update button; Chinese in both languages. */
export function UpdateControl({ status, onCheck, onDownload }: UpdateControlProps) {
  const label = updateStatusLabel(status);
  const base =
    "inline-flex h-6 items-center gap-1 rounded-md px-1.5 text-[11px] leading-none outline-none transition-colors hover:bg-accent focus-visible:ring-2 focus-visible:ring-ring/50 [&_svg]:size-3 [&_svg]:shrink-0";
  if (status.state === "available") {
    return (
      <button type="button" className={cn(base, "text-primary")} title={label} onClick={onDownload}>
        <Download /> {label}
      </button>
    );
  }
  return (
    <button
      type="button"
      className={cn(base, "hidden text-foreground sm:inline-flex")}
      title={updateStatusTooltip(status)}
      onClick={onCheck}
    >
      <RefreshCw className={cn(status.state === "checking" && "animate-spin")} /> {label}
    </button>
  );
}
