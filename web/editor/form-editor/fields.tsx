// The form editor's fields: a label over its control, and the square icon buttons.

import {
  useId,
  useLayoutEffect,
  useRef,
  useState,
  type ChangeEvent,
  type ComponentProps,
  type ReactNode,
} from "react";
import { Button } from "../ui/button";
import { cn } from "../ui/cn";
import { Input } from "../ui/input";
import { Label } from "../ui/label";
import { Textarea } from "../ui/textarea";
import * as update from "./updates";

export const control =
  "h-7 w-full rounded-[8px] border border-input bg-input/20 px-2 py-0.5 text-sm shadow-none placeholder:text-muted-foreground focus-visible:ring-2 focus-visible:ring-ring/30 md:text-xs dark:bg-input/20";

export function Field({
  label,
  className,
  children,
}: {
  label: string;
  className?: string;
  children: (id: string) => ReactNode;
}) {
  const id = useId();
  return (
    <div className={cn("flex min-w-0 flex-col gap-0.5", className)}>
      <Label htmlFor={id} className="text-xs font-medium">
        {label}
      </Label>
      {children(id)}
    </div>
  );
}

export function TextField({
  label,
  value,
  onText,
  className,
}: {
  label: string;
  value: string | undefined;
  onText: (text: string) => void;
  className?: string;
}) {
  return (
    <Field label={label} className={className}>
      {(id) => (
        <Input
          id={id}
          className={control}
          placeholder={label}
          value={value ?? ""}
          onChange={(event: ChangeEvent<HTMLInputElement>) => onText(event.target.value)}
        />
      )}
    </Field>
  );
}

export function IconButton({
  label,
  children,
  ...props
}: ComponentProps<typeof Button> & { label: string }) {
  return (
    <Button
      type="button"
      variant="outline"
      size="icon"
      className="size-7 [&_svg:not([class*='size-'])]:size-3.5"
      title={label}
      aria-label={label}
      {...props}
    >
      {children}
    </Button>
  );
}

const growsWithContent =
  typeof CSS !== "undefined" && typeof CSS.supports === "function"
    ? CSS.supports("field-sizing", "content")
    : false;

/**
 * The description box. The document always receives the trimmed, non-empty lines, but the
 * box keeps the person's own text while they type, so a space between words or a new line
 * does not vanish before the next character arrives.
 */
export function DescriptionField({
  label,
  lines,
  onText,
}: {
  label: string;
  lines: readonly string[];
  onText: (text: string) => void;
}) {
  const [draft, setDraft] = useState<string | null>(null);
  const ref = useRef<HTMLTextAreaElement>(null);
  const text = update.descriptionText(lines, draft);

  useLayoutEffect(() => {
    const box = ref.current;
    if (growsWithContent || !box) return;
    box.style.height = "auto";
    box.style.height = `${box.scrollHeight + box.offsetHeight - box.clientHeight}px`;
  }, [text]);

  return (
    <Field label={label}>
      {(id) => (
        <Textarea
          ref={ref}
          id={id}
          placeholder={label}
          className={cn(
            control,
            "field-sizing-content h-auto min-h-16 resize-none p-2 text-xs md:text-xs",
          )}
          value={text}
          onChange={(event) => {
            setDraft(event.target.value);
            onText(event.target.value);
          }}
          onBlur={() => setDraft(null)}
        />
      )}
    </Field>
  );
}
