import { openExternalUrl } from "../../host/bridge";
import { appVersion, makerName, makerSiteName, makerSiteUrl, productName } from "../app-info";
import { Logo } from "../logo";
import { useToast } from "../toast/toast-provider";
import { Dialog, DialogContent, DialogTitle } from "../ui/dialog";

export interface AboutDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
}

/** Product, version and maker; Chinese in both interface languages. */
export function AboutDialog({ open, onOpenChange }: AboutDialogProps) {
  const { toast } = useToast();
  const openSite = () => {
    openExternalUrl(makerSiteUrl).catch((failure: unknown) => {
      // Host failures arrive as plain strings with no message of the page's own.
      const message = failure instanceof Error && failure.message ? failure.message : "未知错误";
      toast({ title: "无法打开网页", description: message, durationMs: 4000 });
    });
  };
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="justify-items-center sm:max-w-sm" aria-describedby={undefined}>
        <div className="flex items-center gap-3">
          <Logo size={64} />
          <div className="flex h-18 w-28 flex-col justify-center text-left">
            <span className="text-2xl font-semibold tracking-[0.48em]">{makerName}</span>
            <span className="text-sm font-semibold">{makerSiteName}</span>
          </div>
        </div>
        <DialogTitle className="text-lg">{productName}</DialogTitle>
        <div className="flex flex-col items-center gap-1.5 text-sm text-muted-foreground">
          <span>版本 v{appVersion}</span>
          <button
            type="button"
            onClick={openSite}
            className="text-primary underline underline-offset-2 hover:text-primary/80"
          >
            {makerSiteName}
          </button>
        </div>
      </DialogContent>
    </Dialog>
  );
}
