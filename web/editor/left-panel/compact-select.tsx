import { memo } from "react";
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
 * options each time (the closed list is kept for the value's text).
 */
export const CompactSelect = memo(function CompactSelect(props: CompactSelectProps) {
  return (
    <Select value={props.value} onValueChange={props.onChange}>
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
    </Select>
  );
});
