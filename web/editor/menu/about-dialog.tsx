import { failureMessage } from "../../host/update-check";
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
      // The host's plain-string failures carry the system's reason: shown as it is.
      toast({ title: "无法打开网页", description: failureMessage(failure), durationMs: 4000 });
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
            className="rounded-sm text-primary underline underline-offset-2 outline-none hover:text-primary/80 focus-visible:ring-2 focus-visible:ring-ring dark:text-red-400 dark:hover:text-red-400/80"
          >
            {makerSiteName}
          </button>
        </div>
      </DialogContent>
    </Dialog>
  );
}
