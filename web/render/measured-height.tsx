import { useLayoutEffect, useState, type RefObject } from "react";

/**
 * The height of an element laid over page 1 (a header outside the flows), rounded up to a
 * whole px: taken when the inputs change and whenever the element's size changes. Read from
 * the computed style, which a scaled ancestor (gallery thumbnails) leaves untouched.
 */
export function useMeasuredHeight(
  ref: RefObject<HTMLElement | null>,
  initialPx: number,
  inputs: readonly unknown[],
): number {
  const [height, setHeight] = useState(initialPx);
  useLayoutEffect(() => {
    const element = ref.current;
    if (!element) return;
    const take = () => {
      const measured = Math.ceil(Number.parseFloat(getComputedStyle(element).height));
      if (measured > 0) setHeight(measured);
    };
    take();
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(take);
    observer.observe(element);
    return () => observer.disconnect();
    // The inputs are what can change the element's content.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, inputs);
  return height;
}
