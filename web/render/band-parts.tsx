import { Fragment, type ReactNode } from "react";
import type { MainEntry } from "../document";
import { AvatarFileInput, avatarUploadTooltip, useAvatarPicker } from "./avatar";
import { MakerCredit } from "./maker-credit";
import type { PageGeometry } from "./page-geometry";
import { PageSheet, PageStack, PageWindow, useSingleFlowLayout } from "./pagination";
import type { TemplateProps } from "./template-props";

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

/**
 * A main section whose first entry carries the section head (so the two are never parted);
 * just the head when there are no entries.
 */
export function LeadSection({
  className,
  head,
  entries,
  entry,
}: {
  className: string;
  head: ReactNode;
  entries: readonly MainEntry[];
  entry: (entry: MainEntry, lead?: ReactNode) => ReactNode;
}) {
  const [first, ...rest] = entries;
  return (
    <section className={className}>
      {first ? entry(first, head) : head}
      {rest.map((item, index) => (
        <Fragment key={index}>{entry(item)}</Fragment>
      ))}
    </section>
  );
}

export interface BandPageContext {
  pageIndex: number;
  avatarUrl: string;
  /** Page 1 only: opens the file chooser. */
  onOpenAvatar?: () => void;
  tooltip?: string;
}

/**
 * The frame of a single-flow template whose header band bleeds to the sheet edges: the
 * avatar picker, one flow seen through one clipped window per sheet, the maker credit.
 */
export function BandPages({
  props: { data, lang, onAvatarChange, onPageCount },
  geometry,
  padXPx,
  content,
}: {
  props: TemplateProps;
  geometry: PageGeometry;
  padXPx: number;
  content: (context: BandPageContext) => ReactNode;
}) {
  const { avatarFileInputRef, displayAvatarUrl, handleAvatarFile, openAvatarPicker } =
    useAvatarPicker(lang, data.avatarUrl, onAvatarChange);
  const layout = useSingleFlowLayout(geometry, padXPx, [data, lang, displayAvatarUrl], onPageCount);
  return (
    <PageStack
      fileInput={<AvatarFileInput inputRef={avatarFileInputRef} onChange={handleAvatarFile} />}
    >
      {layout.pageIndexes.map((pageIndex) => (
        <PageSheet key={pageIndex} pageIndex={pageIndex}>
          <PageWindow
            pageIndex={pageIndex}
            columnWidthPx={layout.columnWidthPx}
            columnHeightPx={layout.columnHeightPx}
            offsetStyle={layout.offsetStyle}
            bleedPagePadXPx={padXPx}
            flowRef={pageIndex === 0 ? layout.flowRef : undefined}
          >
            {content({
              pageIndex,
              avatarUrl: displayAvatarUrl,
              onOpenAvatar: pageIndex === 0 ? openAvatarPicker : undefined,
              tooltip: onAvatarChange ? avatarUploadTooltip[lang] : undefined,
            })}
          </PageWindow>
          <MakerCredit />
        </PageSheet>
      ))}
    </PageStack>
  );
}
