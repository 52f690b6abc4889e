// The maker's web site named in the credit on every page. Both values are build settings
// (VITALOOM_MAKER_NAME, VITALOOM_MAKER_URL, see vite.config.ts); builds without them, and
// unit tests, use the defaults.

declare const __VITALOOM_MAKER_NAME__: string | undefined;
declare const __VITALOOM_MAKER_URL__: string | undefined;

export const defaultMakerSiteName = "Vitaloom";
/** Under the reserved example domain until the project has a home page. */
export const defaultMakerSiteUrl = "https://vitaloom.example/";

export const makerSiteName: string =
  typeof __VITALOOM_MAKER_NAME__ === "string" && __VITALOOM_MAKER_NAME__ !== ""
    ? __VITALOOM_MAKER_NAME__
    : defaultMakerSiteName;

export const makerSiteUrl: string =
  typeof __VITALOOM_MAKER_URL__ === "string" && __VITALOOM_MAKER_URL__.startsWith("https://")
    ? __VITALOOM_MAKER_URL__
    : defaultMakerSiteUrl;
