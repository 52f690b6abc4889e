import { WindowButtons } from "./window-buttons";

/** Placeholder shell: the title strip with its drag region and window buttons. */
export function App() {
  return (
    <main>
      <header className="app-title-strip" data-vitaloom-drag-region="true">
        <img src="/logo.svg" alt="" />
        <span>Vitaloom</span>
        <span style={{ flex: 1 }} />
        <WindowButtons />
      </header>
    </main>
  );
}
