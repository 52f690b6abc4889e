// @vitest-environment jsdom
import { act, cleanup, render, screen } from "@testing-library/react";
import { lazy, useEffect } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { LoadedWhenOpened } from "./opened-once";

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe("LoadedWhenOpened", () => {
  it("renders nothing until first opened, then keeps the dialog across closing", async () => {
    let mounts = 0;
    function Dialog({ open }: { open: boolean }) {
      useEffect(() => {
        mounts += 1;
      }, []);
      return <p>{open ? "open" : "closed"}</p>;
    }
    const Lazy = lazy(async () => ({ default: Dialog }));
    const shown = (open: boolean) => (
      <LoadedWhenOpened open={open}>
        <Lazy open={open} />
      </LoadedWhenOpened>
    );
    const { rerender, container } = render(shown(false));
    expect(container.innerHTML).toBe("");
    rerender(shown(true));
    expect(await screen.findByText("open")).toBeTruthy();
    rerender(shown(false));
    expect(screen.getByText("closed")).toBeTruthy();
    rerender(shown(true));
    expect(screen.getByText("open")).toBeTruthy();
    expect(mounts).toBe(1);
  });

  it("leaves out a dialog whose module cannot be read, and only that one", async () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const Broken = lazy(async (): Promise<{ default: () => null }> => {
      throw new Error("unreadable module");
    });
    render(
      <>
        <p>window</p>
        <LoadedWhenOpened open>
          <Broken />
        </LoadedWhenOpened>
      </>,
    );
    await act(async () => {
      await new Promise((resolve) => setTimeout(resolve, 0));
    });
    expect(screen.getByText("window")).toBeTruthy();
    expect(
      logged.mock.calls.some(([message]) => String(message).includes("could not be loaded")),
    ).toBe(true);
  });
});
