import { describe, expect, it } from "vitest";
import {
  avatarCacheKey,
  displayAvatarUrl,
  emptyAvatarCache,
  isLoadableAvatarUrl,
} from "./avatar-cache";

const page = "app://localhost/";

describe("isLoadableAvatarUrl", () => {
  it.each([
    ["/resume/uifaces-avatar.jpg", true],
    ["resume/uifaces-avatar.jpg", true],
    ["app://localhost/resume/uifaces-avatar.jpg", true],
    ["  /resume/uifaces-avatar.jpg", true],
    ["data:image/png;base64,iVBORw0KGgo=", true],
    ["DATA:image/png;base64,iVBORw0KGgo=", true],
    ["blob:app://localhost/1b4e28ba-2fa1-11d2-883f-0016d3cca427", true],
    ["http://127.0.0.1:8123/x.png", false],
    ["  http://127.0.0.1:8123/x.png", false],
    ["\thttp://127.0.0.1:8123/x.png\n", false],
    ["HTTP://127.0.0.1:8123/x.png", false],
    ["HtTpS://example.com/x.png", false],
    ["//127.0.0.1:8123/x.png", false],
    ["h\ttp://127.0.0.1:8123/x.png", false],
    ["ws://127.0.0.1:8123/", false],
    ["file:///etc/passwd", false],
    ["app://evil/x.png", false],
    ["javascript:alert(1)", false],
    ["http://[", false],
  ])("%j → %s", (url, loadable) => {
    expect(isLoadableAvatarUrl(url, page)).toBe(loadable);
  });

  it("judges against the page's own origin", () => {
    expect(isLoadableAvatarUrl("http://localhost:5173/a.png", "http://localhost:5173/")).toBe(true);
    expect(isLoadableAvatarUrl("http://localhost:5174/a.png", "http://localhost:5173/")).toBe(
      false,
    );
    // Under an http page a backslash starts a network path.
    expect(isLoadableAvatarUrl("\\\\127.0.0.1:8123/x.png", "http://localhost:5173/")).toBe(false);
  });
});

describe("displayAvatarUrl", () => {
  it("shows nothing for a remote portrait, which stays in the document untouched", () => {
    expect(displayAvatarUrl(emptyAvatarCache, "en", " HTTP://example.com/x.png", page)).toBe("");
    expect(displayAvatarUrl(emptyAvatarCache, "en", "/resume/a.jpg", page)).toBe("/resume/a.jpg");
    expect(displayAvatarUrl(emptyAvatarCache, "en", "   ", page)).toBe("");
  });

  it("prefers a portrait just picked for the same key", () => {
    const url = "http://example.com/x.png";
    const cache = { key: avatarCacheKey("en", url), dataUrl: "data:image/png;base64,AA==" };
    expect(displayAvatarUrl(cache, "en", url, page)).toBe("data:image/png;base64,AA==");
    expect(displayAvatarUrl(cache, "zh", url, page)).toBe("");
  });
});
