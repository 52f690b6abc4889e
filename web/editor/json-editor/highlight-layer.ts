// The coloured copy of the JSON text, kept in blocks of lines: an edit replaces and lays out
// again only the blocks whose HTML changed, not the whole text. Plain DOM work, no React:
// the editor calls it from an animation frame, outside the text area's input handling.

import { highlightJsonLines } from "./highlight";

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
  /** Shows `text` coloured; blocks whose HTML is unchanged are left alone. */
  show(text: string): void;
}

export function highlightLayer(container: HTMLElement): HighlightLayer {
  let shownText: string | null = null;
  let shown: string[] = [];
  return {
    show(text) {
      if (text === shownText) return;
      shownText = text;
      const blocks = highlightedBlocks(text);
      const owner = container.ownerDocument;
      blocks.forEach((html, index) => {
        let block = container.children[index];
        if (!block) {
          block = owner.createElement("div");
          container.append(block);
        } else if (shown[index] === html) {
          return;
        }
        block.innerHTML = html;
      });
      while (container.children.length > blocks.length) container.lastElementChild?.remove();
      shown = blocks;
    },
  };
}
