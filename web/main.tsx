// First, so the start-up faces are asked for before the rest of the script runs.
import "./editor/early-faces";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { App } from "./editor/app";
import { startShellRequests } from "./editor/app-shell";
import { showStoredColorScheme } from "./editor/color-scheme/color-scheme-provider";
import { markStart } from "./editor/start-marks";
import { readOtherTemplateFaces } from "./editor/startup-preload";
import { finishStartMerges } from "./editor/ui/cn";
import { isAutomation, isHost } from "./host/bridge";
import "./page-fonts";
import "./styles.css";

/** How long the first render waits for the start-up document before it shows the empty one. */
const firstRenderWaitMs = 800;

markStart("modules-evaluated");

const container = document.getElementById("root");
if (!container) throw new Error("The page has no #root element");

// `vitaloom export` loads the page with ?mode=export: the pages alone, printed and reported.
const exportMode = isHost() && new URLSearchParams(location.search).get("mode") === "export";
if (exportMode) {
  void import("./editor/cli-export/cli-export-page").then((page) => page.runCliExport(container));
} else {
  // The first render waits a moment for the sample and its faces (local reads), so that it
  // lays out and paints the sample once instead of the empty document first and the sample
  // after it, in fallback faces and then again in its own.
  const ready = startShellRequests();
  showStoredColorScheme();
  const longest = new Promise((resolve) => setTimeout(resolve, firstRenderWaitMs));
  void Promise.race([ready, longest]).then(() => {
    markStart("first-render");
    // The first commit and the corrections it sets off (a second sheet, say) run in one task;
    // a mutation record is delivered at its end.
    const committed = new MutationObserver(() => {
      committed.disconnect();
      markStart("first-task-done");
      // Once that frame is shown.
      requestAnimationFrame(() =>
        setTimeout(() => {
          finishStartMerges();
          void readOtherTemplateFaces();
        }, 0),
      );
    });
    committed.observe(container, { childList: true });
    createRoot(container).render(
      <StrictMode>
        <App />
      </StrictMode>,
    );
  });
}

if (isAutomation()) {
  void import("./testing/automation-hooks").then((hooks) => hooks.installAutomationHooks());
  void import("./testing/update-hooks").then((hooks) => hooks.installUpdateHooks());
  void import("./testing/shell-hooks").then((hooks) => hooks.installShellHooks());
}
