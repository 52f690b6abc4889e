import { useCallback, useEffect, useRef, useState } from "react";
import { openExternalUrl } from "../../host/bridge";
import type { ToastApi } from "../toast/toast-provider";
import type { UpdateStatus } from "./update-status";

/** One check against the update server: the settled status (never "checking"). */
export type RunUpdateCheck = () => Promise<UpdateStatus>;

const firstCheckDelayMs = 1500;

function failureMessage(failure: unknown): string {
  const message = failure instanceof Error ? failure.message : String(failure ?? "");
  return message || "未知错误";
}

/** The footer's update status: one check 1.5 s after start, then on request. */
export function useUpdateCheck(run: RunUpdateCheck, toast: ToastApi["toast"]) {
  const [status, setStatus] = useState<UpdateStatus>({ state: "idle" });
  const mounted = useRef(true);
  const runRef = useRef(run);
  useEffect(() => {
    runRef.current = run;
  }, [run]);

  const check = useCallback(() => {
    setStatus({ state: "checking" });
    // Checks may overlap; whichever finishes last decides.
    runRef.current().then(
      (result) => mounted.current && setStatus(result),
      (failure: unknown) =>
        mounted.current && setStatus({ state: "error", message: failureMessage(failure) }),
    );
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
    if (status.state !== "available") return;
    openExternalUrl(status.downloadUrl).catch((failure: unknown) =>
      toast({ title: "无法打开下载链接", description: failureMessage(failure), durationMs: 4000 }),
    );
  }, [status, toast]);

  return { status, check, openDownload };
}
