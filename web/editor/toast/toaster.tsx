import { XIcon } from "lucide-react";
import { Button } from "../ui/button";
import type { ToastRecord } from "./toast-store";

interface ToasterProps {
  toasts: readonly ToastRecord[];
  onDismiss: (id: string) => void;
}

/** The stack in the bottom-right corner; the stack lets the pointer through, cards take it. */
export function Toaster({ toasts, onDismiss }: ToasterProps) {
  if (toasts.length === 0) return null;
  return (
    <div
      aria-live="polite"
      aria-relevant="additions"
      className="pointer-events-none fixed right-4 bottom-4 z-[100] flex w-[min(92vw,24rem)] flex-col gap-2"
    >
      {toasts.map((item) => (
        <div
          key={item.id}
          role="status"
          data-toast-id={item.id}
          className="pointer-events-auto flex items-start gap-3 rounded-[10px] border bg-background p-4 text-foreground shadow-lg"
        >
          <div className="min-w-0 flex-1">
            <p className="text-sm font-medium">{item.title}</p>
            {item.description ? (
              <p className="mt-1 text-xs leading-relaxed break-all text-muted-foreground">
                {item.description}
              </p>
            ) : null}
            {item.actions?.length ? (
              <div className="mt-3 flex flex-wrap gap-2">
                {item.actions.map((action) => (
                  <Button
                    key={action.label}
                    type="button"
                    size="sm"
                    variant={action.variant ?? "outline"}
                    className="h-7 text-xs"
                    onClick={action.onClick}
                  >
                    {action.label}
                  </Button>
                ))}
              </div>
            ) : null}
          </div>
          <button
            type="button"
            aria-label="关闭提示"
            title="关闭提示"
            className="shrink-0 rounded-md p-1 text-muted-foreground transition-colors hover:bg-muted hover:text-foreground"
            onClick={() => onDismiss(item.id)}
          >
            <XIcon className="size-4" />
          </button>
        </div>
      ))}
    </div>
  );
}
