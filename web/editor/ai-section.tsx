import { Copy } from "lucide-react";
import type { WorkspaceTexts } from "../document/texts";
import { Button } from "./ui/button";

export interface AiSectionProps {
  ui: Pick<WorkspaceTexts, "aiSectionTitle" | "copyPrompt" | "promptCopied" | "aiSectionDesc">;
  /** True for 2 seconds after a successful copy. */
  promptCopied: boolean;
  onCopyPrompt: () => void;
}

/** The AI section of the editor column: heading, Copy Prompt and the explanation. */
export function AiSection({ ui, promptCopied, onCopyPrompt }: AiSectionProps) {
  return (
    <div className="flex flex-col gap-2">
      <div className="flex items-center justify-between gap-2">
        <h2 className="font-heading text-sm font-medium">{ui.aiSectionTitle}</h2>
        <Button
          size="sm"
          className="h-7 shrink-0 gap-1 text-xs [&_svg:not([class*='size-'])]:size-3.5"
          onClick={onCopyPrompt}
        >
          <Copy />
          {promptCopied ? ui.promptCopied : ui.copyPrompt}
        </Button>
      </div>
      <p className="text-xs leading-relaxed text-muted-foreground">{ui.aiSectionDesc}</p>
    </div>
  );
}
