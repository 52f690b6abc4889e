import { useState, type ReactNode } from "react";

export interface OpenedOnceProps {
  open: boolean;
  children: ReactNode;
}

/**
 * Renders a dialog from the first time it opens on, and keeps it from then. A closed dialog
 * shows nothing, yet its tree (the Radix roots and portals, a lazily loaded module) is work
 * that the window's first frame would otherwise do at start; once opened, closing and
 * opening again behave as they always did.
 */
export function OpenedOnce({ open, children }: OpenedOnceProps) {
  const [opened, setOpened] = useState(open);
  if (open && !opened) setOpened(true);
  return open || opened ? children : null;
}
