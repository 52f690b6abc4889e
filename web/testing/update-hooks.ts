// Test-only hooks of the update check, installed under automation next to the other hooks:
// `window.__vitaloomUpdate` points the check at a test's local server and runs it directly.

import {
  checkForUpdates,
  currentUpdateHost,
  setUpdateHostForTesting,
  updateStatusLabel,
  updateStatusTooltip,
  type UpdateStatus,
} from "../host/update-check";

export function installUpdateHooks(): void {
  (window as unknown as { __vitaloomUpdate?: unknown }).__vitaloomUpdate = {
    /** Replaces the built-in update host; null restores it. */
    setHost: (host: string | null) => setUpdateHostForTesting(host ?? undefined),
    host: () => currentUpdateHost(),
    /** Runs one check; resolves with every status it reported and the final texts. */
    check: async () => {
      const statuses: UpdateStatus[] = [];
      const last = await checkForUpdates((status) => statuses.push(status));
      return { statuses, label: updateStatusLabel(last), tooltip: updateStatusTooltip(last) };
    },
  };
}
