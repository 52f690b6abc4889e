import { memo, useState } from "react";
import { flushSync } from "react-dom";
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
 * The left panel's small selects: 24 px high, filling their grid cell. Memoised: the panel
 * renders again with every template or theme change, and a select renders its whole list of
 * options each time. The trigger shows `display` itself. The list is built when the trigger
 * first takes the focus or is pressed: closed, it lives in a detached fragment where typing
 * on the focused trigger finds its options, so the window's first frame need not build the
 * three lists that nobody has used yet (some 15 ms of a start, and about 4 MB it kept).
 */
export const CompactSelect = memo(function CompactSelect(props: CompactSelectProps) {
  const [listed, setListed] = useState(false);
  // Before the trigger handles a press or a key, so the select opens onto its closed list as
  // it does once that exists: opened onto a list built in the same update, the first press
  // on an option chose nothing.
  const listNow = () => {
    if (!listed) flushSync(() => setListed(true));
  };
  return (
    <Select value={props.value} onValueChange={props.onChange}>
      <SelectTrigger
        aria-label={props.ariaLabel}
        data-testid={props.testId}
        onFocus={() => setListed(true)}
        onPointerDownCapture={listNow}
        onKeyDownCapture={listNow}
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
