// The coloured copy of the JSON text, kept in blocks of lines: an edit replaces and lays out
// again only the blocks whose HTML changed, not the whole text. Plain DOM work, no React:
// the editor calls it from an animation frame, outside the text area's input handling.

import { highlightJsonLines } from "./highlight";
import { pageTaskClock, type TaskClock } from "../../render/task-clock";

const linesPerBlock = 32;

/** The highlighted HTML of `text`, one string per block of lines. */
export function highlightedBlocks(text: string): string[] {
  const lines = highlightJsonLines(text);
  const blocks: string[] = [];
  for (let start = 0; start < lines.length; start += linesPerBlock) {
    // A closing line break renders no line of its own, so each block's last line ends with
    // one; an empty last line (text ending in a line break) then still takes its height.
    blocks.push(`${lines.slice(start, start + linesPerBlock).join("\n")}\n`);
  }
  return blocks;
}

export interface HighlightLayer {
  /**
   * Shows `text` coloured; blocks whose HTML is unchanged are left alone. The blocks from
   * the top down to one screen below the visible part are repainted at once, the others in
   * short tasks after it (a long text pasted or opened would otherwise be laid out whole in
   * one go), each followed by `painted`.
   */
  show(text: string): void;
}

/** Time per task for the blocks repainted later, their layout included. */
const laterStepMs = 12;
/** Blocks repainted between two looks at how far down the repainted part reaches. */
const blocksPerLook = 4;

export function highlightLayer(
  container: HTMLElement,
  painted: () => void = () => undefined,
  clock: TaskClock = pageTaskClock(),
): HighlightLayer {
  let shownText: string | null = null;
  // What each block of the container holds, and what it is to hold.
  let shown: string[] = [];
  let target: string[] = [];
  let next = 0;
  let timer = 0;
  const owner = container.ownerDocument;

  const paintBlock = (index: number) => {
    const html = target[index];
    let block = container.children[index];
    if (!block) {
      block = owner.createElement("div");
      container.append(block);
    } else if (shown[index] === html) {
      return;
    }
    block.innerHTML = html;
    shown[index] = html;
  };
  /** How far down the visible part, and a screen more, reaches in the container. */
  const wantedBottom = () => {
    const scroller = container.parentElement;
    return scroller ? scroller.scrollTop + 2 * scroller.clientHeight : 0;
  };
  const paintLater = () => {
    timer = 0;
    const deadline = clock.now() + laterStepMs;
    while (next < target.length && clock.now() < deadline) {
      const end = Math.min(target.length, next + blocksPerLook);
      for (; next < end; next += 1) paintBlock(next);
      // Laid out here, inside the task, so the time check sees it and no frame gathers
      // the layout of many tasks' blocks.
      void (container.children[next - 1] as HTMLElement).offsetHeight;
    }
    if (next < target.length) timer = clock.setTimeout(paintLater, 0);
    painted();
  };

  return {
    show(text) {
      if (text === shownText) return;
      shownText = text;
      target = highlightedBlocks(text);
      while (container.children.length > target.length) container.lastElementChild?.remove();
      shown = shown.slice(0, target.length);
      clock.clearTimeout(timer);
      timer = 0;
      // From the top down, so the blocks above the visible part have their final heights.
      const bottom = wantedBottom();
      for (next = 0; next < target.length;) {
        paintBlock(next);
        next += 1;
        if (next % blocksPerLook !== 0) continue;
        const block = container.children[next - 1] as HTMLElement;
        if (block.offsetTop + block.offsetHeight > bottom) break;
      }
      if (next < target.length) timer = clock.setTimeout(paintLater, 0);
    },
  };
}
