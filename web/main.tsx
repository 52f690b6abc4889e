import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { App } from "./editor/app";
import { startShellRequests } from "./editor/app-shell";
import { isAutomation, isHost } from "./host/bridge";
import "./page-fonts";
import "./styles.css";

const container = document.getElementById("root");
if (!container) throw new Error("The page has no #root element");

// `vitaloom export` loads the page with ?mode=export: the pages alone, printed and reported.
const exportMode = isHost() && new URLSearchParams(location.search).get("mode") === "export";
if (exportMode) {
  void import("./editor/cli-export/cli-export-page").then((page) => page.runCliExport(container));
} else {
  startShellRequests();
  createRoot(container).render(
    <StrictMode>
      <App />
    </StrictMode>,
  );
}

if (isAutomation()) {
  void import("./testing/automation-hooks").then((hooks) => hooks.installAutomationHooks());
  void import("./testing/update-hooks").then((hooks) => hooks.installUpdateHooks());
  void import("./testing/shell-hooks").then((hooks) => hooks.installShellHooks());
}
