import { createElement, useSyncExternalStore, type ReactElement, type ReactNode } from "react";
import {
  iconSetsVersion,
  iconSvgAttributes,
  onIconSetLoaded,
  resolveIcon,
  type IconElement,
} from "./icons";

export interface ResumeIconProps {
  name: string | undefined;
  /** Width and height in px; 1em when absent. */
  size?: number;
  className?: string;
}

function toNode(element: IconElement, key: number): ReactNode {
  return createElement(element.tag, { key, ...element.attr }, ...element.children.map(toNode));
}

/** An inline SVG glyph, or nothing at all when the name resolves to no glyph. */
export function ResumeIcon({ name, size, className }: ResumeIconProps): ReactElement | null {
  // Re-render when a glyph table arrives: the name may resolve now.
  useSyncExternalStore(onIconSetLoaded, iconSetsVersion, iconSetsVersion);
  const glyph = resolveIcon(name);
  if (!glyph) return null;
  return createElement(
    "svg",
    iconSvgAttributes(glyph, size, className),
    ...glyph.children.map(toNode),
  );
}

export function renderIcon(
  name: string | undefined,
  size?: number,
  className?: string,
): ReactElement {
  return <ResumeIcon name={name} size={size} className={className} />;
}
