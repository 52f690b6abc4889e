import { AlertDialog as AlertDialogPrimitive } from "radix-ui";
import { useRef } from "react";
import { Button } from "../ui/button";

export interface QuestionChoice<T extends string> {
  value: T;
  label: string;
  /** The one the Enter key takes: drawn filled and focused when the question opens. */
  primary?: boolean;
}

export interface QuestionDialogProps<T extends string> {
  open: boolean;
  title: string;
  choices: readonly QuestionChoice<T>[];
  /** The answer Escape gives; without one, Escape leaves the question open. */
  dismissValue?: T;
  onAnswer: (value: T) => void;
  /** Marks the dialog for tests and styling. */
  kind: string;
}

// Fades and zooms in from 95 % when it appears (@starting-style).
const appear = "transition-[opacity,scale] duration-100 starting:scale-95 starting:opacity-0";

/** A modal question with a row of answers; nothing else in the window works until it is answered. */
export function QuestionDialog<T extends string>({
  open,
  title,
  choices,
  dismissValue,
  onAnswer,
  kind,
}: QuestionDialogProps<T>) {
  const primaryRef = useRef<HTMLButtonElement>(null);
  return (
    <AlertDialogPrimitive.Root
      open={open}
      onOpenChange={(next) => {
        if (!next && dismissValue !== undefined) onAnswer(dismissValue);
      }}
    >
      <AlertDialogPrimitive.Portal>
        <AlertDialogPrimitive.Overlay className="fixed inset-0 z-50 bg-black/50 transition-opacity duration-100 starting:opacity-0" />
        <AlertDialogPrimitive.Content
          data-slot="question-dialog"
          data-question={kind}
          aria-describedby={undefined}
          onEscapeKeyDown={(event) => {
            if (dismissValue === undefined) event.preventDefault();
          }}
          onOpenAutoFocus={(event) => {
            event.preventDefault();
            primaryRef.current?.focus();
          }}
          className={`fixed top-1/2 left-1/2 z-50 grid w-[calc(100vw-2rem)] max-w-sm -translate-x-1/2 -translate-y-1/2 gap-5 rounded-[14px] bg-popover p-5 text-popover-foreground shadow-lg ring-1 ring-foreground/10 outline-none ${appear}`}
        >
          <AlertDialogPrimitive.Title className="font-heading text-sm leading-snug font-medium">
            {title}
          </AlertDialogPrimitive.Title>
          <div className="flex flex-wrap justify-end gap-2">
            {choices.map((choice) => (
              <Button
                key={choice.value}
                type="button"
                size="sm"
                variant={choice.primary ? "default" : "outline"}
                className="h-8 min-w-20 text-xs"
                data-answer={choice.value}
                ref={choice.primary ? primaryRef : undefined}
                onClick={() => onAnswer(choice.value)}
              >
                {choice.label}
              </Button>
            ))}
          </div>
        </AlertDialogPrimitive.Content>
      </AlertDialogPrimitive.Portal>
    </AlertDialogPrimitive.Root>
  );
}
