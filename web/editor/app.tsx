import { useLayoutEffect } from "react";
import { AppShell } from "./app-shell";
import { markStart } from "./start-marks";
import { ColorSchemeProvider } from "./color-scheme/color-scheme-provider";
import { ToastProvider } from "./toast/toast-provider";

/** The page: colour scheme outermost, then notifications, then the shell. */
export function App() {
  // After every layout effect of the first commit, the page count's measurement included.
  useLayoutEffect(() => markStart("first-commit"), []);
  return (
    <ColorSchemeProvider>
      <ToastProvider>
        <AppShell />
      </ToastProvider>
    </ColorSchemeProvider>
  );
}
