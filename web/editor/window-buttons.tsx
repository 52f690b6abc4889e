import { useEffect, useState } from "react";
import { isHost, loadHostWindow, type HostWindow } from "../host/bridge";

export function WindowButtons() {
  const [hostWindow, setHostWindow] = useState<HostWindow | null>(null);
  const [maximized, setMaximized] = useState(false);

  useEffect(() => {
    if (!isHost()) return;
    let unlisten: (() => void) | undefined;
    let cancelled = false;
    void loadHostWindow().then(async (handle) => {
      if (cancelled) return;
      setHostWindow(handle);
      const refresh = () => void handle.isMaximized().then(setMaximized);
      refresh();
      unlisten = await handle.onResized(refresh);
    });
    return () => {
      cancelled = true;
      unlisten?.();
    };
  }, []);

  if (!hostWindow) return null;
  return (
    <div>
      <button type="button" aria-label="最小化" onClick={() => void hostWindow.minimize()}>
        –
      </button>
      <button
        type="button"
        aria-label={maximized ? "还原" : "最大化"}
        onClick={() => void hostWindow.toggleMaximize()}
      >
        □
      </button>
      <button type="button" aria-label="关闭" onClick={() => void hostWindow.close()}>
        ×
      </button>
    </div>
  );
}
