import { requireHost } from "./host-object";

/** Handle of the page's own native window. */
export interface HostWindow {
  readonly label: string;
  isMaximized(): Promise<boolean>;
  onResized(handler: () => void): Promise<() => void>;
  minimize(): Promise<void>;
  toggleMaximize(): Promise<void>;
  /** Closes the window for good. */
  close(): Promise<void>;
  /**
   * Takes over the system's close requests (the window manager's close, Alt+F4): the window
   * stays open and `handler` runs instead; the page closes the window itself when it is done.
   * Resolves with the function that gives them back to the host.
   */
  interceptClose(handler: () => void): Promise<() => void>;
}

export function currentWindow(): HostWindow {
  const host = requireHost();
  const call = async (name: string) => {
    await host.invoke(name, { label: host.label });
  };
  return {
    label: host.label,
    isMaximized: async () =>
      (await host.invoke("window.is_maximized", { label: host.label })) === true,
    onResized: async (handler) => host.listen("resized", () => handler()),
    minimize: () => call("window.minimize"),
    toggleMaximize: () => call("window.toggle_maximize"),
    close: () => call("window.close"),
    interceptClose: async (handler) => {
      const stop = host.listen("close-requested", () => {
        // Tell the host at once that the page is alive and taking the request up.
        void host.invoke("window.close_request_seen", { label: host.label }).catch(() => undefined);
        handler();
      });
      await host.invoke("window.intercept_close", { label: host.label, enabled: true });
      return () => {
        stop();
        void host
          .invoke("window.intercept_close", { label: host.label, enabled: false })
          .catch(() => undefined);
      };
    },
  };
}
