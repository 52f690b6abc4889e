import type { ReactNode } from "react";
import type { TextPart } from "./template-helpers";

// Every string of the user's on a page is isolated for the bidirectional algorithm (<bdi>:
// unicode-bidi: isolate, direction from its own content), so an Arabic or Hebrew value never
// reorders the template's separators, dates or labels beside it.

/** One user string, isolated. */
export function Iso({ children }: { children: string | undefined }): ReactNode {
  return children === undefined || children === "" ? null : <bdi>{children}</bdi>;
}

/** A text of user parts (each isolated) and the template's own separators. */
export function IsoParts({ parts }: { parts: readonly TextPart[] }): ReactNode {
  return parts.map((part, index) => (part.user ? <bdi key={index}>{part.text}</bdi> : part.text));
}
