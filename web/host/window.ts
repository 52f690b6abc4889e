import { requireHost } from "./host-object";

/** Handle of the page's own native window. */
export interface HostWindow {
  readonly label: string;
  isMaximized(): Promise<boolean>;
  onResized(handler: () => void): Promise<() => void>;
  minimize(): Promise<void>;
  toggleMaximize(): Promise<void>;
  close(): Promise<void>;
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
  };
}
