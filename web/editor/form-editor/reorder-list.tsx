import { ArrowDown, ArrowUp, GripVertical } from "lucide-react";
import {
  useState,
  type CSSProperties,
  type KeyboardEvent,
  type PointerEvent,
  type ReactNode,
} from "react";
import type { FormEditorTexts } from "../../document/texts";
import { cn } from "../ui/cn";
import { IconButton } from "./fields";
import { dropIndex, keyedMove, stepAside, type Slot } from "./reorder";

/** How a move was asked for, so the editor can put the focus back where the person was. */
export type MoveControl = "handle" | "up" | "down";

export type MoveHandler = (from: number, to: number, control: MoveControl) => void;

/** What a record of the list receives to draw its drag handle and move buttons. */
export interface RecordMoves {
  index: number;
  count: number;
  handle: {
    onPointerDown: (event: PointerEvent<HTMLButtonElement>) => void;
    onPointerMove: (event: PointerEvent<HTMLButtonElement>) => void;
    onPointerUp: (event: PointerEvent<HTMLButtonElement>) => void;
    onPointerCancel: () => void;
    onLostPointerCapture: () => void;
    onKeyDown: (event: KeyboardEvent<HTMLButtonElement>) => void;
  };
  dragging: boolean;
  move: MoveHandler;
}

interface Drag {
  from: number;
  to: number;
  offset: number;
  extent: number;
}

interface Press {
  pointerId: number;
  index: number;
  startY: number;
  listTop: number;
}

// A press must travel this far before it counts as a drag, so a click on the handle does
// not move anything.
const DRAG_THRESHOLD_PX = 4;

const LIST_MARK = "data-reorder-list";

/** Where the pressed record would land with the pointer at `clientY`. */
function measure(handle: Element, press: Press, clientY: number): Drag | null {
  const list = handle.closest(`[${LIST_MARK}]`);
  if (!(list instanceof HTMLElement)) return null;
  const slots: Slot[] = [...list.children]
    .filter((child): child is HTMLElement => child instanceof HTMLElement)
    .map((child) => ({ top: child.offsetTop, height: child.offsetHeight }));
  const slot = slots[press.index];
  if (!slot) return null;
  // The list may scroll under a held pointer; count its own travel out.
  const scrolled = list.getBoundingClientRect().top - press.listTop;
  const offset = clientY - press.startY - scrolled;
  return {
    from: press.index,
    to: dropIndex(slot.top + slot.height / 2 + offset, slots, press.index),
    offset,
    extent: slot.height + (parseFloat(getComputedStyle(list).rowGap) || 0),
  };
}

/**
 * A list whose records can be dragged by their handles. While a record is dragged it follows
 * the pointer and the records it passes step aside; only the drop changes the document, as
 * one move.
 */
export function ReorderList({
  count,
  onMove,
  className,
  children,
}: {
  count: number;
  onMove: MoveHandler;
  className?: string;
  children: (moves: RecordMoves) => ReactNode;
}) {
  const [press, setPress] = useState<Press | null>(null);
  const [drag, setDrag] = useState<Drag | null>(null);

  const end = () => {
    setPress(null);
    setDrag(null);
  };

  const recordMoves = (index: number): RecordMoves => ({
    index,
    count,
    dragging: drag?.from === index,
    move: onMove,
    handle: {
      onPointerDown(event) {
        const list = event.currentTarget.closest(`[${LIST_MARK}]`);
        if (event.button !== 0 || !list) return;
        event.currentTarget.setPointerCapture(event.pointerId);
        event.currentTarget.focus();
        setDrag(null);
        setPress({
          pointerId: event.pointerId,
          index,
          startY: event.clientY,
          listTop: list.getBoundingClientRect().top,
        });
      },
      onPointerMove(event) {
        if (!press || press.pointerId !== event.pointerId) return;
        const next = measure(event.currentTarget, press, event.clientY);
        if (!next || (!drag && Math.abs(next.offset) < DRAG_THRESHOLD_PX)) return;
        event.preventDefault();
        setDrag(next);
      },
      onPointerUp(event) {
        if (!press || press.pointerId !== event.pointerId) return;
        const last = drag ? measure(event.currentTarget, press, event.clientY) : null;
        end();
        if (last && last.to !== last.from) onMove(last.from, last.to, "handle");
      },
      onPointerCancel: end,
      onLostPointerCapture: end,
      onKeyDown(event) {
        if (event.ctrlKey || event.metaKey || event.shiftKey) return;
        const wanted = keyedMove(event.key, index, count);
        if (!wanted) return;
        event.preventDefault();
        event.stopPropagation();
        if (wanted.to !== index) onMove(index, wanted.to, "handle");
      },
    },
  });

  const style = (index: number): CSSProperties | undefined => {
    if (!drag) return undefined;
    const shift =
      index === drag.from ? drag.offset : stepAside(index, drag.from, drag.to, drag.extent);
    return shift === 0 ? undefined : { transform: `translateY(${shift}px)` };
  };

  return (
    <div {...{ [LIST_MARK]: "" }} className={cn("relative flex flex-col gap-2", className)}>
      {Array.from({ length: count }, (_, index) => (
        <div
          key={index}
          style={style(index)}
          data-dragging={drag?.from === index ? "" : undefined}
          className={cn(
            drag && drag.from !== index && "transition-transform duration-150",
            drag?.from === index && "relative z-10 opacity-90 shadow-lg",
          )}
        >
          {children(recordMoves(index))}
        </div>
      ))}
    </div>
  );
}

/** The grip that drags a record, and moves it with the arrow keys while focused. */
export function DragHandle({ moves, texts }: { moves: RecordMoves; texts: FormEditorTexts }) {
  return (
    <button
      type="button"
      data-control="handle"
      aria-label={texts.dragToReorder}
      aria-keyshortcuts="ArrowUp ArrowDown Alt+ArrowUp Alt+ArrowDown"
      title={texts.reorderHint}
      className={cn(
        "flex h-7 w-5 shrink-0 cursor-grab touch-none items-center justify-center self-end rounded-[4px] text-muted-foreground outline-none select-none hover:bg-accent hover:text-accent-foreground focus-visible:ring-2 focus-visible:ring-ring/50",
        moves.dragging && "cursor-grabbing",
      )}
      {...moves.handle}
    >
      <GripVertical className="size-3.5" />
    </button>
  );
}

/** Move-up and move-down buttons; each is disabled where the record cannot go further. */
export function MoveButtons({ moves, texts }: { moves: RecordMoves; texts: FormEditorTexts }) {
  const { index, count, move } = moves;
  return (
    <>
      <IconButton
        label={texts.moveUp}
        data-control="up"
        disabled={index === 0}
        onClick={() => move(index, index - 1, "up")}
      >
        <ArrowUp />
      </IconButton>
      <IconButton
        label={texts.moveDown}
        data-control="down"
        disabled={index === count - 1}
        onClick={() => move(index, index + 1, "down")}
      >
        <ArrowDown />
      </IconButton>
    </>
  );
}
