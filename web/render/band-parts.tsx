import type { ReactNode } from "react";

/**
 * Description lines as the card templates show them: nothing for none, a paragraph for one,
 * a disc list for several.
 */
export function DescriptionLines({
  lines,
  paragraphClassName,
  listClassName,
}: {
  lines: readonly string[];
  paragraphClassName: string;
  listClassName: string;
}): ReactNode {
  if (lines.length === 0) return null;
  if (lines.length === 1) return <p className={paragraphClassName}>{lines[0]}</p>;
  return (
    <ul className={listClassName}>
      {lines.map((line, index) => (
        <li key={index}>{line}</li>
      ))}
    </ul>
  );
}
