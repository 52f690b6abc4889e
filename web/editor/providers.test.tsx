// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ColorSchemeProvider, showStoredColorScheme } from "./color-scheme/color-scheme-provider";
import { ToastProvider, useToast } from "./toast/toast-provider";

afterEach(() => {
  cleanup();
  localStorage.clear();
  document.documentElement.className = "";
  document.documentElement.style.colorScheme = "";
  vi.useRealTimers();
});

describe("ColorSchemeProvider", () => {
  beforeEach(() => {
    // jsdom has no media queries; the system preference reads as light.
    vi.stubGlobal("matchMedia", (query: string) => ({
      matches: false,
      media: query,
      addEventListener: () => undefined,
      removeEventListener: () => undefined,
    }));
  });

  const root = () => document.documentElement.classList;

  it("starts from the stored mode, switches with D and stores the choice", () => {
    localStorage.setItem("theme", "dark");
    render(
      <ColorSchemeProvider>
        <input aria-label="field" />
      </ColorSchemeProvider>,
    );
    expect(root().contains("dark")).toBe(true);
    fireEvent.keyDown(window, { key: "d" });
    expect(root().contains("light")).toBe(true);
    expect(root().contains("dark")).toBe(false);
    expect(localStorage.getItem("theme")).toBe("light");

    fireEvent.keyDown(screen.getByLabelText("field"), { key: "d" });
    expect(localStorage.getItem("theme")).toBe("light");
  });

  it("blocks transitions while switching and lifts the block two frames later", async () => {
    render(<ColorSchemeProvider>{null}</ColorSchemeProvider>);
    expect(root().contains("light")).toBe(true);
    fireEvent.keyDown(window, { key: "D", shiftKey: true });
    const blockers = () =>
      [...document.head.querySelectorAll("style")].filter((style) =>
        style.textContent?.includes("transition:none!important"),
      );
    expect(root().contains("dark")).toBe(true);
    expect(blockers().length).toBeGreaterThan(0);
    await act(
      () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))),
    );
    await act(() => new Promise((done) => requestAnimationFrame(done)));
    expect(blockers()).toHaveLength(0);
  });

  it("keeps the scheme shown before the first render without restyling the page", () => {
    localStorage.setItem("theme", "dark");
    showStoredColorScheme();
    expect(root().contains("dark")).toBe(true);
    expect(document.documentElement.style.colorScheme).toBe("dark");
    const added: Node[] = [];
    const observer = new MutationObserver((records) => {
      for (const record of records) added.push(...record.addedNodes);
    });
    observer.observe(document.head, { childList: true });
    render(<ColorSchemeProvider>{null}</ColorSchemeProvider>);
    const changes = observer.takeRecords();
    observer.disconnect();
    for (const record of changes) added.push(...record.addedNodes);
    // No transition blocker came and went: the scheme was in place already.
    expect(added).toEqual([]);
    expect(root().contains("dark")).toBe(true);
    expect(root().contains("light")).toBe(false);
  });

  it("follows another window's change of the stored mode, and its removal", () => {
    render(<ColorSchemeProvider>{null}</ColorSchemeProvider>);
    act(() => {
      window.dispatchEvent(
        new StorageEvent("storage", { key: "theme", newValue: "dark", storageArea: localStorage }),
      );
    });
    expect(root().contains("dark")).toBe(true);
    act(() => {
      window.dispatchEvent(
        new StorageEvent("storage", { key: "theme", newValue: null, storageArea: localStorage }),
      );
    });
    expect(root().contains("light")).toBe(true);
  });
});

describe("ToastProvider", () => {
  function Raise({ input }: { input: Parameters<ReturnType<typeof useToast>["toast"]>[0] }) {
    const { toast } = useToast();
    return <button onClick={() => toast(input)}>raise</button>;
  }

  it("refuses to work outside the provider", () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    expect(() => render(<Raise input={{ title: "x" }} />)).toThrow(
      "useToast must be used within ToastProvider",
    );
  });

  it("shows a notification with its actions and closes it with the close button", () => {
    const openFile = vi.fn();
    render(
      <ToastProvider>
        <Raise
          input={{
            title: "PDF 保存成功",
            description: "/tmp/resume.pdf",
            actions: [
              { label: "打开文件", variant: "default", onClick: openFile },
              { label: "打开文件夹", onClick: () => undefined },
            ],
          }}
        />
      </ToastProvider>,
    );
    expect(screen.queryByRole("status")).toBeNull();
    fireEvent.click(screen.getByText("raise"));
    const status = screen.getByRole("status");
    expect(status.textContent).toContain("/tmp/resume.pdf");
    fireEvent.click(screen.getByText("打开文件"));
    expect(openFile).toHaveBeenCalledOnce();
    expect(screen.queryByRole("status")).not.toBeNull();
    fireEvent.click(screen.getByLabelText("关闭提示"));
    expect(screen.queryByRole("status")).toBeNull();
  });

  it("removes notifications on their timers", () => {
    vi.useFakeTimers();
    render(
      <ToastProvider>
        <Raise input={{ title: "saved", durationMs: 3500 }} />
      </ToastProvider>,
    );
    fireEvent.click(screen.getByText("raise"));
    fireEvent.click(screen.getByText("raise"));
    expect(screen.getAllByRole("status")).toHaveLength(2);
    act(() => vi.advanceTimersByTime(3500));
    expect(screen.queryAllByRole("status")).toHaveLength(0);
  });
});
