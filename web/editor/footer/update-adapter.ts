// Bridges the update checker of the document layer to the footer's status.

import { checkForUpdates } from "../../document/update-check";
import type { UpdateStatus } from "./update-status";

/** One check against the update server: the settled status (the footer shows "checking"). */
export function runUpdateCheck(): Promise<UpdateStatus> {
  return checkForUpdates(() => undefined);
}
