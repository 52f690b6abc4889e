import { useLayoutEffect, useRef, type ReactNode } from "react";
import { fitNameInStack } from "./name-measure";

/**
 * Fits a name heading after every change of its text, when web fonts finish loading and
 * when its column changes width. The heading's style reads the size from the stack's
 * custom property (see name-measure.ts), falling back to the template's own size.
 */
export function useNameFit(text: string, baseSizePx: number, maxLines: number) {
  const ref = useRef<HTMLHeadingElement | null>(null);
  // Whether the heading has been fitted while laid out: its watchers then skip the reports
  // that only repeat that fit.
  const fittedRef = useRef(false);
  // The watchers' fit in the next frame: every late fit goes through it, so a font load
  // that is both awaited and announced fits once.
  const fitLaterRef = useRef<(() => void) | null>(null);
  // Every change of the text: fitted before paint. The text may have started a font load
  // (a letter of another script); its face is laid out in the frame after it arrives.
  useLayoutEffect(() => {
    const element = ref.current;
    if (!element) return;
    let live = true;
    fittedRef.current = fitNameInStack(element, baseSizePx, maxLines) !== undefined;
    const fonts = typeof document === "undefined" ? undefined : document.fonts;
    if (fonts?.status === "loading") {
      fonts.ready.then(
        () => live && fitLaterRef.current?.(),
        () => undefined,
      );
    }
    return () => {
      live = false;
    };
  }, [text, baseSizePx, maxLines]);
  // Font loads and size changes of the heading, watched for the heading's whole life rather
  // than set up again with every keystroke (a new size observer reports at once, which
  // would lay the page out once more).
  useLayoutEffect(() => {
    const element = ref.current;
    if (!element) return;
    let live = true;
    const fit = () => {
      if (live) fitNameInStack(element, baseSizePx, maxLines);
    };
    // A face that has just loaded (the Greek or Cyrillic part of a font, say) is laid out
    // in the next frame.
    let frame = 0;
    const fitNextFrame = () => {
      if (typeof requestAnimationFrame === "undefined") return fit();
      cancelAnimationFrame(frame);
      frame = requestAnimationFrame(fit);
    };
    fitLaterRef.current = fitNextFrame;
    const fonts = typeof document === "undefined" ? undefined : document.fonts;
    // A heading fitted while laid out waits for a font load only through the effect above
    // (each fit lays the page out twice).
    const fitted = fittedRef.current;
    if (!fitted) fonts?.ready.then(fitNextFrame, () => undefined);
    fonts?.addEventListener("loadingdone", fitNextFrame);
    // The heading changes size when its column does or when its text is set in another
    // face. Fitting again gives the same size when nothing changed, so this settles. The
    // first report only tells the size the fit above has already worked with.
    let firstReport = fitted;
    const observer =
      typeof ResizeObserver === "undefined"
        ? undefined
        : new ResizeObserver(() => {
            if (firstReport) firstReport = false;
            else fit();
          });
    observer?.observe(element);
    return () => {
      live = false;
      fitLaterRef.current = null;
      observer?.disconnect();
      if (typeof cancelAnimationFrame !== "undefined") cancelAnimationFrame(frame);
      fonts?.removeEventListener("loadingdone", fitNextFrame);
    };
  }, [baseSizePx, maxLines]);
  return ref;
}

/** A level-1 name heading whose size is fitted to its column. */
export function FittedName({
  text,
  className,
  baseSizePx,
  maxLines,
  children,
}: {
  text: string;
  className: string;
  baseSizePx: number;
  maxLines: number;
  /** Defaults to the text; templates that set lines apart mark them `data-fit-line`. */
  children?: ReactNode;
}) {
  const ref = useNameFit(text, baseSizePx, maxLines);
  return (
    <h1 className={className} ref={ref}>
      {children ?? <bdi>{text}</bdi>}
    </h1>
  );
}
