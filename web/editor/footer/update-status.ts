// The footer's view of the update checker's status.

export type UpdateStatus =
  | { state: "idle" }
  | { state: "checking" }
  | { state: "available"; version: string; downloadUrl: string }
  | { state: "up-to-date" }
  | { state: "error"; message: string };

export function updateLabel(status: UpdateStatus): string {
  switch (status.state) {
    case "idle":
      return "检查更新";
    case "checking":
      return "正在检查更新";
    case "available":
      return `发现 v${status.version}`;
    case "up-to-date":
      return "已是最新版本";
    case "error":
      return "更新检查失败";
  }
}
