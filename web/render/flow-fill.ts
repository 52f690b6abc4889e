// Filling a long flow in steps. Every sheet's flow holds the whole document, and the engine
// lays a freshly shown flow out in one go: for a long document that is one long task, during
// which the page answers nothing. Instead, a flow's content is committed hidden and then shown
// a few blocks at a time, in document order, in short tasks: the flow only ever grows at its
// end, so the engine lays out just the blocks each step added, and typing, menus and
// scrolling get their turns in between. Once every block is shown, the flow's elements and
// styles are exactly those of a flow shown at once. Plain DOM work, no React.

import { pageTaskClock, type TaskClock } from "./task-clock";

/** On a flow whose content is committed but not yet planned: everything in it is hidden. */
export const fillHoldAttribute = "data-fill-hold";
/**
 * While a flow fills, the next block to show carries `data-fill-next` (it is hidden), and it
 * and each of its ancestors inside the flow carry `data-fill-cut` (whatever follows them is
 * hidden). So a step marks a handful of elements, however long the flow.
 */
export const fillNextAttribute = "data-fill-next";
export const fillCutAttribute = "data-fill-cut";

/** A block of at most this many elements is shown as one; a larger one by its children. */
export const fillUnitElements = 40;

/**
 * The blocks of `roots` to show one after another, in document order: each root, or, when it
 * holds more than `maxElements` elements, its children taken the same way. An element split
 * into its children stays shown itself (with any text of its own).
 */
export function fillUnits(roots: Iterable<Element>, maxElements = fillUnitElements): Element[] {
  // Elements in the subtree of `element`, counted only as far as `limit` + 1.
  const countUpTo = (element: Element, limit: number): number => {
    let count = 1;
    for (
      let child = element.firstElementChild;
      child && count <= limit;
      child = child.nextElementSibling
    ) {
      count += countUpTo(child, limit - count);
    }
    return count;
  };
  const units: Element[] = [];
  const take = (element: Element) => {
    if (countUpTo(element, maxElements) <= maxElements) {
      units.push(element);
      return;
    }
    for (let child = element.firstElementChild; child; child = child.nextElementSibling) {
      take(child);
    }
  };
  for (const root of roots) take(root);
  return units;
}

export interface FlowFiller {
  /**
   * Plans the fill of a held flow: hides its content's blocks, lifts the hold, shows as many
   * blocks as fit in one step now and the rest in later tasks. Flows of a lower `order` (the
   * sheet's index) go first. The returned function ends the fill early, showing every block
   * left.
   */
  start(flow: HTMLElement, order: number): () => void;
  /** Whether a flow of this order still has blocks to show. */
  filling(order: number): boolean;
  /** Called after a task in which a flow's fill ended, and after a fill was stopped. */
  subscribe(listener: () => void): () => void;
  /**
   * Holds the later steps back while `paused` (a new document is being rendered: its turn
   * comes first, and the flows filling now are about to be replaced).
   */
  setPaused(paused: boolean): void;
}

interface Job {
  readonly flow: HTMLElement;
  readonly order: number;
  /** The flow's hold as the job found it. */
  readonly hold: string | null;
  /** The blocks, once planned (until then the flow stays held). */
  units: Element[] | null;
  /** Index of the first block not shown yet. */
  next: number;
  /** Blocks to show before the next layout. */
  chunk: number;
}

/**
 * Blocks shown before the first layout; each later layout shows twice as many as the one
 * before. The engine lays the shown part of a flow out again whole whenever it grows, so
 * a layout costs about what is shown, whatever was added: few layouts of a growing part,
 * each in a task of its own, keep every task within one layout of the whole flow.
 */
const unitsPerLayout = 8;

/** Hides the blocks from `job.next` on (none when every block is shown). */
function markBoundary(job: Job) {
  const unit = job.units?.[job.next];
  if (!unit) return;
  unit.setAttribute(fillNextAttribute, "");
  for (let element: Element | null = unit; element && element !== job.flow;) {
    element.setAttribute(fillCutAttribute, "");
    element = element.parentElement;
  }
}

function clearBoundary(job: Job) {
  const unit = job.units?.[job.next];
  if (!unit) return;
  unit.removeAttribute(fillNextAttribute);
  for (let element: Element | null = unit; element && element !== job.flow;) {
    element.removeAttribute(fillCutAttribute);
    element = element.parentElement;
  }
}

/**
 * A filler whose tasks each take about `stepMs` (the engine's layout of what a step showed
 * included, as it is forced inside the step). All the fills that start within one task share
 * that task's time.
 */
export function flowFiller(clock: TaskClock = pageTaskClock(), stepMs = 24): FlowFiller {
  const jobs: Job[] = [];
  const listeners = new Set<() => void>();
  let timer = 0;
  // The end of the current task's share of time, for fills started in one commit.
  let startDeadline: number | null = null;

  const plan = (job: Job): Element[] => {
    if (job.units) return job.units;
    const units = fillUnits(job.flow.children);
    job.units = units;
    markBoundary(job);
    job.flow.removeAttribute(fillHoldAttribute);
    return units;
  };
  const show = (job: Job, count: number) => {
    const units = plan(job);
    clearBoundary(job);
    job.next = Math.min(units.length, job.next + count);
    markBoundary(job);
  };
  const done = (job: Job) => job.units !== null && job.next >= job.units.length;
  const advance = (job: Job, deadline: number) => {
    while (!done(job) && clock.now() < deadline) {
      show(job, job.chunk);
      job.chunk *= 2;
      // Lay out what this part added now, inside the step, so the time check sees it. (Not
      // by the scroll width, which takes time in proportion to the whole flow.)
      void job.flow.offsetWidth;
    }
  };
  const drop = (job: Job) => {
    const index = jobs.indexOf(job);
    if (index >= 0) jobs.splice(index, 1);
  };
  const notify = () => {
    for (const listener of listeners) listener();
  };
  const run = () => {
    timer = 0;
    const deadline = clock.now() + stepMs;
    let ended = false;
    while (jobs.length > 0 && clock.now() < deadline) {
      const job = jobs.reduce((first, candidate) =>
        candidate.order < first.order ? candidate : first,
      );
      advance(job, deadline);
      if (done(job)) {
        drop(job);
        ended = true;
      }
    }
    schedule();
    if (ended) notify();
  };
  let paused = false;
  const schedule = () => {
    if (timer === 0 && jobs.length > 0 && !paused) timer = clock.setTimeout(run, 0);
  };

  return {
    start(flow, order) {
      const job: Job = {
        flow,
        order,
        hold: flow.getAttribute(fillHoldAttribute),
        units: null,
        next: 0,
        chunk: unitsPerLayout,
      };
      if (startDeadline === null) {
        startDeadline = clock.now() + stepMs;
        queueMicrotask(() => (startDeadline = null));
      }
      // Page 1 shows a first part at once, whatever the time left; other sheets wait for
      // the next task, so that a commit that shows several sheets afresh stays short.
      if (order === 0) {
        show(job, unitsPerLayout);
        advance(job, startDeadline);
      }
      if (!done(job)) {
        jobs.push(job);
        schedule();
      }
      // Ends early when the content goes or the fill is no longer wanted: what is left shows
      // at once. The listeners hear of it once the commit that ended it is through (new
      // content is then in place: held, when it fills in its turn, or whole, for the export).
      return () => {
        if (done(job)) return;
        drop(job);
        if (job.units) {
          show(job, job.units.length);
        } else if (flow.getAttribute(fillHoldAttribute) === job.hold) {
          // Not planned yet; a hold set again since belongs to new content.
          flow.removeAttribute(fillHoldAttribute);
        }
        queueMicrotask(notify);
      };
    },
    filling: (order) => jobs.some((job) => job.order === order),
    setPaused(next) {
      paused = next;
      if (paused && timer !== 0) {
        clock.clearTimeout(timer);
        timer = 0;
      }
      schedule();
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}
