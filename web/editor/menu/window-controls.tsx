import { Copy, Minus, Square, X } from "lucide-react";
import { useEffect, useState, type ReactNode } from "react";
import { hostWindowNow, type HostWindow } from "../../host/bridge";
import { cn } from "../ui/cn";

function ignore(promise: Promise<unknown>) {
  // Window operations report nothing to the user.
  promise.catch(() => undefined);
}

/**
 * Minimise, maximise/restore and close; only inside the host.
 * Close goes through `onClose` (the shell's Exit, which asks about unsaved changes).
 */
export function WindowControls({ onClose }: { onClose: () => void }) {
  const [hostWindow] = useState<HostWindow | null>(hostWindowNow);
  const [maximized, setMaximized] = useState(false);

  useEffect(() => {
    if (!hostWindow) return;
    let active = true;
    let unlisten: (() => void) | undefined;
    const refresh = () => {
      hostWindow.isMaximized().then(
        (value) => active && setMaximized(value),
        () => undefined,
      );
    };
    refresh();
    hostWindow.onResized(refresh).then(
      (stop) => {
        if (active) unlisten = stop;
        else stop();
      },
      () => undefined,
    );
    return () => {
      active = false;
      unlisten?.();
    };
  }, [hostWindow]);

  if (!hostWindow) return null;
  const maximizeLabel = maximized ? "还原" : "最大化";
  return (
    <div role="group" aria-label="窗口控制" className="flex h-full shrink-0 select-none">
      <ControlButton label="最小化" onClick={() => ignore(hostWindow.minimize())}>
        <Minus className="size-3.5" />
      </ControlButton>
      <ControlButton label={maximizeLabel} onClick={() => ignore(hostWindow.toggleMaximize())}>
        {maximized ? <Copy className="size-3 -scale-x-100" /> : <Square className="size-3" />}
      </ControlButton>
      <ControlButton label="关闭" danger onClick={onClose}>
        <X className="size-4" />
      </ControlButton>
    </div>
  );
}

function ControlButton(props: {
  label: string;
  danger?: boolean;
  onClick: () => void;
  children: ReactNode;
}) {
  return (
    <button
      type="button"
      title={props.label}
      aria-label={props.label}
      onClick={props.onClick}
      className={cn(
        "flex h-full w-11 items-center justify-center text-muted-foreground outline-none focus-visible:bg-accent focus-visible:ring-2 focus-visible:ring-ring focus-visible:ring-inset",
        props.danger
          ? "hover:bg-[oklch(57.7%_.245_27.325)] hover:text-white"
          : "hover:bg-black/5 dark:hover:bg-white/10",
      )}
    >
      {props.children}
    </button>
  );
}
