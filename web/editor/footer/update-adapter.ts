// Bridges the update checker of the document layer to the footer's status.

import type { UpdateStatus } from "./update-status";

/** Placeholder until the update checker lands: reports that no check is possible. */
export async function runUpdateCheck(): Promise<UpdateStatus> {
  return { state: "error", message: "未配置更新服务器，无法检查更新" };
}
