import { GripVertical } from "lucide-react";
import { memo, useEffect, useRef, useState, type ReactNode } from "react";
import {
  Group,
  Panel,
  Separator,
  useGroupRef,
  type Layout,
  type LayoutChangedMeta,
} from "react-resizable-panels";
import { leftPanelMinSize, maxLeftPanelSize, previewMinWidth } from "./panel-size";

export interface WorkspaceSplitProps {
  /** Initial left width in percent; the split is re-created at this width on every mount. */
  leftPanelSize: number;
  /** A user resize (drag or key) ended at this left width, in percent. */
  onUserResize: (leftPercent: number | undefined) => void;
  splitterLabel: string;
  left: ReactNode;
  right: ReactNode;
}

/**
 * Editor view: the controls on the left, the live preview on the right. Memoised: the shell
 * renders on every change of the document; these props keep their identity across those.
 */
export const WorkspaceSplit = memo(function WorkspaceSplit({
  leftPanelSize,
  onUserResize,
  splitterLabel,
  left,
  right,
}: WorkspaceSplitProps) {
  const groupRef = useRef<HTMLDivElement | null>(null);
  const group = useGroupRef();
  const [groupWidth, setGroupWidth] = useState(() =>
    typeof window === "undefined" ? 1280 : window.innerWidth,
  );
  useEffect(() => {
    const element = groupRef.current;
    if (!element || typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(([entry]) => {
      const width = entry?.contentRect.width ?? 0;
      if (width > 0) setGroupWidth(width);
    });
    observer.observe(element);
    return () => observer.disconnect();
  }, []);

  // After the window changes size (and with it the preview's minimum), go back to the
  // preferred width as far as the limits allow, instead of keeping a width squeezed earlier.
  const preferred = useRef(leftPanelSize);
  useEffect(() => {
    preferred.current = leftPanelSize;
  }, [leftPanelSize]);
  useEffect(() => {
    group.current?.setLayout({ editor: preferred.current, preview: 100 - preferred.current });
  }, [groupWidth, group]);

  // Only resizes the user made are remembered, never the initial layout or window changes.
  const onLayoutChanged = (layout: Layout, meta: LayoutChangedMeta) => {
    if (!meta.isUserInteraction) return;
    onUserResize(layout.editor);
  };

  return (
    <Group
      orientation="horizontal"
      elementRef={groupRef}
      groupRef={group}
      className="h-full w-full"
      defaultLayout={{ editor: leftPanelSize, preview: 100 - leftPanelSize }}
      onLayoutChanged={onLayoutChanged}
    >
      <Panel
        id="editor"
        minSize={`${leftPanelMinSize(groupWidth)}%`}
        maxSize={`${maxLeftPanelSize}%`}
        defaultSize={`${leftPanelSize}%`}
      >
        {left}
      </Panel>
      <Separator
        aria-label={splitterLabel}
        className="group/splitter relative flex w-2 shrink-0 items-center justify-center bg-muted/35 outline-none transition-colors hover:bg-muted/70 focus-visible:ring-2 focus-visible:ring-primary/40 focus-visible:ring-offset-2 focus-visible:ring-offset-background"
      >
        <span
          aria-hidden="true"
          className="absolute inset-y-0 left-1/2 w-px -translate-x-1/2 bg-border transition-colors group-hover/splitter:bg-primary/60"
        />
        <span
          aria-hidden="true"
          className="relative z-10 flex h-8 w-4 items-center justify-center rounded-md border bg-background shadow-xs transition-colors group-hover/splitter:border-primary/50 group-hover/splitter:bg-accent"
        >
          <GripVertical className="size-3 text-muted-foreground" />
        </span>
      </Separator>
      <Panel
        id="preview"
        minSize={previewMinWidth(groupWidth)}
        defaultSize={`${100 - leftPanelSize}%`}
      >
        {right}
      </Panel>
    </Group>
  );
});
