import { cn } from "./ui/cn";

/** The product mark, drawn inline; inverted in the dark scheme by the `vl-logo` rule. */
export function Logo({ size, className }: { size: number; className?: string }) {
  return (
    <svg
      viewBox="0 0 24 24"
      width={size}
      height={size}
      aria-hidden="true"
      className={cn("vl-logo shrink-0", className)}
    >
      <circle cx="6" cy="16" r="4" fill="#000" />
      <circle cx="16" cy="19" r="3" fill="#000" />
      <circle cx="14.5" cy="7.5" r="5.5" fill="#000" />
    </svg>
  );
}
