// Constants the title strip, the footer, the About dialog and the update check share.

export { makerSiteName, makerSiteUrl } from "../render/maker-site";

export const productName = "Vitaloom";
/** Built in from the repository's VERSION file. */
export const appVersion: string = __APP_VERSION__;
export const makerName = "岚枢网";
