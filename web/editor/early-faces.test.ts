import { describe, expect, it } from "vitest";
import { fontPlatform } from "./early-faces";

describe("fontPlatform", () => {
  it.each([
    [
      "WebKitGTK on Linux",
      "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/18.0 Safari/605.1.15",
      "linux",
    ],
    [
      "WebKitGTK on a BSD",
      "Mozilla/5.0 (X11; FreeBSD amd64) AppleWebKit/605.1.15 (KHTML, like Gecko)",
      null,
    ],
    [
      "WebView2 on Windows",
      "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0 Safari/537.36 Edg/131.0.0.0",
      null,
    ],
    [
      "macOS",
      "Mozilla/5.0 (Macintosh; Intel Mac OS X 14_5) AppleWebKit/605.1.15 (KHTML, like Gecko)",
      null,
    ],
    [
      "Android, which says Linux too",
      "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko)",
      null,
    ],
    ["no user agent", "", null],
  ])("%s", (_case, userAgent, platform) => {
    expect(fontPlatform(userAgent)).toBe(platform);
  });
});
