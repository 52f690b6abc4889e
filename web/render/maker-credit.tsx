import type { MouseEvent } from "react";
import { openExternalUrl } from "../host/bridge";
import { makerSiteName, makerSiteUrl } from "./maker-site";

function openMakerSite(event: MouseEvent<HTMLAnchorElement>): void {
  // The web view never navigates away from the application: the user's browser opens it.
  event.preventDefault();
  openExternalUrl(makerSiteUrl).catch((failure: unknown) => {
    console.error("Failed to open the maker's site:", failure);
  });
}

function suppressNavigation(event: MouseEvent<HTMLAnchorElement>): void {
  event.preventDefault();
}

/** The small credit link in the bottom right corner of every page sheet. */
export function MakerCredit() {
  return (
    <a
      className="resume-maker-credit"
      href={makerSiteUrl}
      target="_blank"
      rel="noopener noreferrer"
      aria-label={makerSiteName}
      onClick={openMakerSite}
      onAuxClick={suppressNavigation}
    >
      <img src="/logo.svg" alt="" />
      <span>Designed by {makerSiteName}</span>
    </a>
  );
}
