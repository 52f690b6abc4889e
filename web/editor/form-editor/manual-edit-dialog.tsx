import { X } from "lucide-react";
import { Dialog as DialogPrimitive } from "radix-ui";
import type { ResumeData } from "../../document/resume-model";
import { workspaceTexts, type Lang } from "../../document/texts";
import { Button } from "../ui/button";
import { FormEditor } from "./form-editor";

export interface ManualEditDialogProps {
  open: boolean;
  /** Called with false when the dialog closes (close button, Escape, a press outside). */
  onOpenChange: (open: boolean) => void;
  data: ResumeData;
  setData: (next: ResumeData) => void;
  lang: Lang;
}

// Fades and zooms in from 95 % when it appears (@starting-style).
const appear = "transition-[opacity,scale] duration-100 starting:scale-95 starting:opacity-0";

/** The Manual Edit dialog: a modal holding the form editor, created afresh on each opening. */
export function ManualEditDialog({
  open,
  onOpenChange,
  data,
  setData,
  lang,
}: ManualEditDialogProps) {
  const ui = workspaceTexts[lang];
  return (
    <DialogPrimitive.Root open={open} onOpenChange={onOpenChange}>
      <DialogPrimitive.Portal>
        <DialogPrimitive.Overlay className="fixed inset-0 z-50 bg-black/80 backdrop-blur-[4px] transition-opacity duration-100 starting:opacity-0" />
        <DialogPrimitive.Content
          aria-describedby={undefined}
          data-slot="manual-edit-dialog"
          className={`fixed top-1/2 left-1/2 z-50 flex max-h-[88vh] w-[calc(100vw-1rem)] -translate-x-1/2 -translate-y-1/2 flex-col overflow-hidden rounded-[14px] bg-popover p-0 text-xs text-popover-foreground ring-1 ring-foreground/10 outline-none sm:w-[min(50vw,96rem)] sm:max-w-[min(98vw,96rem)] ${appear}`}
        >
          <div className="sticky top-0 z-10 flex shrink-0 items-center justify-between gap-4 border-b bg-background px-6 py-4">
            <DialogPrimitive.Title className="font-heading text-sm font-medium">
              {ui.manualEditTitle}
            </DialogPrimitive.Title>
            <DialogPrimitive.Close asChild>
              <Button
                type="button"
                variant="ghost"
                size="icon"
                className="size-8 [&_svg:not([class*='size-'])]:size-4"
                aria-label={ui.closeManualEdit}
              >
                <X />
              </Button>
            </DialogPrimitive.Close>
          </div>
          <div className="min-h-0 overflow-y-auto px-6 pb-6">
            <FormEditor data={data} setData={setData} lang={lang} />
          </div>
        </DialogPrimitive.Content>
      </DialogPrimitive.Portal>
    </DialogPrimitive.Root>
  );
}
