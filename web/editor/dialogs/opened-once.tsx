import { Component, Suspense, useState, type ErrorInfo, type ReactNode } from "react";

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

/**
 * A dialog whose module loads when it first opens (React.lazy): rendered from then on, with
 * nothing in its place while the module loads. A module that cannot be read is reported and
 * leaves the dialog out, not the window.
 */
export function LoadedWhenOpened({ open, children }: OpenedOnceProps) {
  return (
    <OpenedOnce open={open}>
      <LoadFailureBoundary>
        <Suspense fallback={null}>{children}</Suspense>
      </LoadFailureBoundary>
    </OpenedOnce>
  );
}

class LoadFailureBoundary extends Component<{ children: ReactNode }, { failed: boolean }> {
  state = { failed: false };

  static getDerivedStateFromError(): { failed: boolean } {
    return { failed: true };
  }

  componentDidCatch(error: unknown, info: ErrorInfo): void {
    console.error("A dialog could not be loaded:", error, info.componentStack);
  }

  render(): ReactNode {
    return this.state.failed ? null : this.props.children;
  }
}
