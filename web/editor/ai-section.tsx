import { CircleHelp, Copy } from "lucide-react";
import { useId, useState } from "react";
import type { WorkspaceTexts } from "../document/texts";
import { Button } from "./ui/button";
import { cn } from "./ui/cn";

export interface AiSectionProps {
  ui: Pick<
    WorkspaceTexts,
    "aiSectionTitle" | "copyPrompt" | "promptCopied" | "aiSectionDesc" | "aiSectionHelp"
  >;
  /** True for 2 seconds after a successful copy. */
  promptCopied: boolean;
  onCopyPrompt: () => void;
}

// In a low window the explanation would leave the JSON text only a few lines: there it
// folds away behind a help button that shows it on demand. (Class names are written out
// whole so that the style build finds them.)
const helpButtonLowWindow = "[@media(max-height:45rem)]:inline-flex";
const descriptionLowWindow = "[@media(max-height:45rem)]:hidden";

/** The AI section of the editor column: heading, Copy Prompt and the explanation. */
export function AiSection({ ui, promptCopied, onCopyPrompt }: AiSectionProps) {
  const [helpOpen, setHelpOpen] = useState(false);
  const descriptionId = useId();
  return (
    <div className="flex flex-col gap-2">
      {/* In a narrow panel the buttons wrap under the heading instead of squeezing it. */}
      <div className="flex flex-wrap items-center justify-between gap-x-2 gap-y-1">
        <h2 className="font-heading text-sm font-medium">{ui.aiSectionTitle}</h2>
        <div className="ml-auto flex shrink-0 items-center gap-1">
          <Button
            variant="ghost"
            size="icon"
            className={cn(
              "hidden size-7 [&_svg:not([class*='size-'])]:size-3.5",
              helpButtonLowWindow,
            )}
            title={ui.aiSectionHelp}
            aria-label={ui.aiSectionHelp}
            aria-expanded={helpOpen}
            aria-controls={descriptionId}
            onClick={() => setHelpOpen((open) => !open)}
          >
            <CircleHelp />
          </Button>
          <Button
            size="sm"
            className="h-7 shrink-0 gap-1 text-xs [&_svg:not([class*='size-'])]:size-3.5"
            onClick={onCopyPrompt}
          >
            <Copy />
            {promptCopied ? ui.promptCopied : ui.copyPrompt}
          </Button>
        </div>
      </div>
      <p
        id={descriptionId}
        className={cn(
          "text-xs leading-relaxed text-muted-foreground",
          !helpOpen && descriptionLowWindow,
        )}
      >
        {ui.aiSectionDesc}
      </p>
    </div>
  );
}
