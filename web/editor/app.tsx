import { AppShell } from "./app-shell";
import { ColorSchemeProvider } from "./color-scheme/color-scheme-provider";
import { ToastProvider } from "./toast/toast-provider";

/** The page: colour scheme outermost, then notifications, then the shell. */
export function App() {
  return (
    <ColorSchemeProvider>
      <ToastProvider>
        <AppShell />
      </ToastProvider>
    </ColorSchemeProvider>
  );
}
