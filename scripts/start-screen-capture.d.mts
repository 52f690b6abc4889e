// Types of start-screen-capture.mjs for the end-to-end tests.

export interface StartScreenCapture {
  window: { width: number; height: number };
  /** Addresses of the faces the window is set in. */
  faces: string[];
  /** The same faces as `family|weight|unicode-range`. */
  faceKeys: string[];
  themeRules: string;
  markup: string;
}

export const startScreenFile: string;
export const regenerateCommand: string;
export function waitForSettledStart(browser: WebdriverIO.Browser): Promise<void>;
export function captureStartWindow(browser: WebdriverIO.Browser): Promise<StartScreenCapture>;
