/** The object the native host places on the page's global object before any page script runs. */
export interface HostBridgeObject {
  /** Sends one request; resolves with the host's JSON result, rejects with its error string. */
  invoke(name: string, args?: Record<string, unknown>): Promise<unknown>;
  /** Subscribes to a host event; resolves with a function that ends the subscription. */
  listen(event: string, handler: (payload: unknown) => void): () => void;
  /** Label of the page's own window. */
  readonly label: string;
  /** True when a test drives the application through WebDriver. */
  readonly automation?: boolean;
}

export const HOST_PROPERTY = "__VITALOOM_HOST__";

export function hostObject(): HostBridgeObject | undefined {
  if (typeof globalThis === "undefined") return undefined;
  return (globalThis as Record<string, unknown>)[HOST_PROPERTY] as HostBridgeObject | undefined;
}

export function requireHost(): HostBridgeObject {
  const host = hostObject();
  if (!host) throw new Error("Not running inside the Vitaloom host");
  return host;
}
