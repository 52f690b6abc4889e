import { memo, useEffect, useState } from "react";
import { Select as SelectPrimitive } from "radix-ui";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "../ui/select";
import { cn } from "../ui/cn";

export interface CompactSelectOption {
  value: string;
  label: string;
}

export interface CompactSelectProps {
  value: string;
  /** What the trigger shows (the value's label, or a fallback for unknown values). */
  display: string;
  options: readonly CompactSelectOption[];
  onChange: (value: string) => void;
  /** A caption at the top of the list. */
  caption?: string;
  ariaLabel: string;
  className?: string;
  testId?: string;
}

/**
 * Whether the page has painted its first frame since the caller mounted. The closed list of
 * a select lives in a detached fragment (where typing on the closed trigger finds its
 * options), so building it after the first frame changes nothing on screen, and the window's
 * first frame does not wait for the three lists of the left panel (some 15 ms of a start).
 */
function usePaintedOnce(): boolean {
  const [painted, setPainted] = useState(false);
  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | undefined;
    const afterPaint = () => {
      timer = setTimeout(() => setPainted(true), 0);
    };
    if (typeof requestAnimationFrame !== "function") {
      afterPaint();
      return () => clearTimeout(timer);
    }
    const frame = requestAnimationFrame(afterPaint);
    return () => {
      cancelAnimationFrame(frame);
      clearTimeout(timer);
    };
  }, []);
  return painted;
}

/**
 * The left panel's small selects: 24 px high, filling their grid cell. Memoised: the panel
 * renders again with every template or theme change, and a select renders its whole list of
 * options each time (the closed list is kept for typing on the closed trigger). The trigger
 * shows `display` itself; the list is built once the window has painted, or at once when the
 * select is opened before that.
 */
export const CompactSelect = memo(function CompactSelect(props: CompactSelectProps) {
  const painted = usePaintedOnce();
  const [opened, setOpened] = useState(false);
  const listed = painted || opened;
  return (
    <Select
      value={props.value}
      onValueChange={props.onChange}
      onOpenChange={(open) => {
        if (open) setOpened(true);
      }}
    >
      <SelectTrigger
        aria-label={props.ariaLabel}
        data-testid={props.testId}
        className={cn(
          "h-6! min-w-0 gap-1 rounded-md px-2 py-0 text-xs [&>span]:truncate [&_svg]:size-3.5",
          props.className,
        )}
      >
        <SelectValue>{props.display}</SelectValue>
      </SelectTrigger>
      {listed ? (
        <SelectContent className="max-h-80">
          <SelectPrimitive.Group>
            {props.caption ? (
              <SelectPrimitive.Label className="px-2 py-1.5 text-[11px] font-medium text-muted-foreground">
                {props.caption}
              </SelectPrimitive.Label>
            ) : null}
            {props.options.map((option) => (
              <SelectItem key={option.value} value={option.value} className="text-xs">
                {option.label}
              </SelectItem>
            ))}
          </SelectPrimitive.Group>
        </SelectContent>
      ) : null}
    </Select>
  );
});
