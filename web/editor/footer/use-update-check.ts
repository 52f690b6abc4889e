import { useCallback, useEffect, useRef, useState } from "react";
import {
  checkForUpdates,
  firstCheckDelayMs,
  openUpdateDownload,
  type UpdateStatus,
} from "../../host/update-check";
import type { ToastApi } from "../toast/toast-provider";

/** The footer's update status: one check 1.5 s after start, then on request. */
export function useUpdateCheck(toast: ToastApi["toast"]) {
  const [status, setStatus] = useState<UpdateStatus>({ state: "idle" });
  const mounted = useRef(true);

  // Checks may overlap; whichever finishes last decides.
  const check = useCallback(() => {
    void checkForUpdates((next) => {
      if (mounted.current) setStatus(next);
    });
  }, []);

  useEffect(() => {
    mounted.current = true;
    const timer = setTimeout(check, firstCheckDelayMs);
    return () => {
      mounted.current = false;
      clearTimeout(timer);
    };
  }, [check]);

  const openDownload = useCallback(() => {
    void openUpdateDownload(status).then((failure) => {
      if (failure) {
        toast({
          title: failure.title,
          description: failure.description,
          durationMs: failure.duration,
        });
      }
    });
  }, [status, toast]);

  return { status, check, openDownload };
}
