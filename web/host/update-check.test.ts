import { describe, expect, it, vi } from "vitest";
import {
  checkForUpdates,
  currentUpdateHost,
  isNewerVersion,
  manifestUrl,
  openUpdateDownload,
  parseManifest,
  setUpdateHostForTesting,
  updateStatusLabel,
  updateStatusTooltip,
  type UpdateStatus,
} from "./update-check";

describe("version comparison against 1.2.1", () => {
  it.each([
    ["1.3.0", true],
    ["1.2.2", true],
    ["2", true],
    ["1.10", true],
    ["v1.2.2", true],
    [" 1.2.2 ", true],
    ["1.3.0-beta", true],
    ["1.2.1", false],
    ["1.2.1.0", false],
    ["1.2", false],
    ["1.2.0", false],
    ["V1.2.1", false],
    ["1.2.1-beta", false],
    ["1.2.2-beta", false],
    ["1.1.9", false],
    ["0.9", false],
    ["", false],
    ["1..2", false],
    ["1. 3", true],
    ["vv1.3", false],
    ["1.x.5", false],
  ])("%j is newer: %s", (offered, newer) => {
    expect(isNewerVersion(offered, "1.2.1")).toBe(newer);
  });

  it("stops at a piece of the running version that is not a number", () => {
    expect(isNewerVersion("1.3", "1.2-dev")).toBe(false);
    expect(isNewerVersion("2.0", "1.2-dev")).toBe(true);
  });
});

describe("manifest", () => {
  it.each([
    ["", undefined],
    ["   ", undefined],
    ["https://updates.example", "https://updates.example/resume/latest.json"],
    ["https://updates.example/", "https://updates.example/resume/latest.json"],
    ["https://updates.example/base/", "https://updates.example/base/resume/latest.json"],
  ])("address for host %j", (host, url) => {
    expect(manifestUrl(host)).toBe(url);
  });

  it("keeps the version and the https download link and ignores other fields", () => {
    expect(
      parseManifest({ version: "1.3.0", download: { url: "https://x.example/d" }, notes: 1 }),
    ).toEqual({ version: "1.3.0", downloadUrl: "https://x.example/d" });
  });

  it.each<unknown>([
    null,
    [[]],
    "1.3.0",
    {},
    { version: 13, download: { url: "https://x.example/d" } },
    { version: "1.3.0" },
    { version: "1.3.0", download: "https://x.example/d" },
    { version: "1.3.0", download: { url: 5 } },
    { version: "1.3.0", download: { url: "http://x.example/d" } },
    { version: "1.3.0", download: { url: "HTTPS://x.example/d" } },
    { version: "1.3.0", download: { url: " https://x.example/d" } },
  ])("rejects %j", (value) => {
    expect(() => parseManifest(value)).toThrow("更新清单格式无效");
  });
});

describe("status texts", () => {
  it.each<[UpdateStatus, string, string]>([
    [{ state: "idle" }, "检查更新", "检查更新"],
    [{ state: "checking" }, "正在检查更新", "正在检查更新"],
    [{ state: "available", version: "v2.0", downloadUrl: "https://x" }, "发现 vv2.0", "发现 vv2.0"],
    [{ state: "up-to-date" }, "已是最新版本", "已是最新版本"],
    [{ state: "error", message: "HTTP 404" }, "更新检查失败", "HTTP 404"],
    [{ state: "off" }, "未启用更新检查", "未启用更新检查"],
  ])("%j", (status, label, tooltip) => {
    expect(updateStatusLabel(status)).toBe(label);
    expect(updateStatusTooltip(status)).toBe(tooltip);
  });

  it("names the off state in the interface language, the others stay Chinese", () => {
    expect(updateStatusLabel({ state: "off" }, "en")).toBe("Update check off");
    expect(updateStatusLabel({ state: "up-to-date" }, "en")).toBe("已是最新版本");
  });
});

describe("checkForUpdates", () => {
  const answer = (status: number, body: string) =>
    vi.fn(async () => ({ ok: status >= 200 && status < 300, status, text: async () => body }));
  const manifest = (version: string, url = "https://dl.example/vitaloom") =>
    JSON.stringify({ version, download: { url } });

  async function run(
    fetch: ReturnType<typeof answer> | (() => Promise<never>),
    host = "https://u.example/",
  ) {
    const seen: UpdateStatus[] = [];
    const final = await checkForUpdates((status) => seen.push(status), {
      host,
      currentVersion: "1.2.1",
      fetch,
      now: () => 1700000000123,
    });
    expect(seen.at(-1)).toEqual(final);
    return { seen, final };
  }

  it("is off without an update host and requests nothing", async () => {
    const fetch = answer(200, manifest("9"));
    const { seen } = await run(fetch, "");
    expect(seen).toEqual([{ state: "off" }]);
    expect(fetch).not.toHaveBeenCalled();
  });

  it("requests the manifest with a time stamp and no caching", async () => {
    const fetch = answer(200, manifest("1.3.0"));
    const { seen } = await run(fetch);
    expect(fetch).toHaveBeenCalledWith(
      "https://u.example/resume/latest.json?t=1700000000123",
      expect.objectContaining({ cache: "no-store" }),
    );
    expect(seen).toEqual([
      { state: "checking" },
      { state: "available", version: "1.3.0", downloadUrl: "https://dl.example/vitaloom" },
    ]);
    await run(fetch, "https://u.example/?channel=stable");
    expect(fetch).toHaveBeenLastCalledWith(
      "https://u.example/?channel=stable/resume/latest.json&t=1700000000123",
      expect.anything(),
    );
  });

  it.each([
    ["the same version", answer(200, manifest("1.2.1")), { state: "up-to-date" }],
    ["an older version", answer(200, manifest("1.1")), { state: "up-to-date" }],
    ["a plain http link", answer(200, manifest("9.0", "http://dl.example")), "更新清单格式无效"],
    ["a missing file", answer(404, "not found"), "HTTP 404"],
    ["a server error", answer(503, manifest("9.0")), "HTTP 503"],
    ["a body that is not JSON", answer(200, "<html>"), expect.stringMatching(/JSON|token/)],
    ["a network failure", () => Promise.reject(new TypeError("Load failed")), "Load failed"],
    ["a failure without a message", () => Promise.reject(new Error("")), "未知错误"],
  ])("ends in the right state after %s", async (_, fetch, outcome) => {
    const { seen } = await run(fetch);
    expect(seen[0]).toEqual({ state: "checking" });
    expect(seen[1]).toEqual(
      typeof outcome === "object" && "state" in outcome
        ? outcome
        : { state: "error", message: outcome },
    );
  });
});

describe("openUpdateDownload", () => {
  const available: UpdateStatus = {
    state: "available",
    version: "1.3.0",
    downloadUrl: "https://dl.example/v",
  };

  it("opens the link only when an update is available", async () => {
    const open = vi.fn(async () => undefined);
    expect(await openUpdateDownload(available, open)).toBeUndefined();
    expect(open).toHaveBeenCalledWith("https://dl.example/v");
    await openUpdateDownload({ state: "up-to-date" }, open);
    expect(open).toHaveBeenCalledTimes(1);
  });

  it.each([
    [new Error("仅支持 https 链接"), "仅支持 https 链接"],
    // The host's own words are the reason.
    ["No application is registered for https", "No application is registered for https"],
    ["", "未知错误"],
    [undefined, "未知错误"],
  ])("describes a failure to open (%j)", async (failure, description) => {
    const open = vi.fn(() => Promise.reject(failure));
    expect(await openUpdateDownload(available, open)).toEqual({
      title: "无法打开下载链接",
      description,
      duration: 4000,
    });
  });
});

describe("test override of the update host", () => {
  const property = "__VITALOOM_HOST__";
  const globals = globalThis as Record<string, unknown>;

  it("applies only while a test drives the application", () => {
    try {
      setUpdateHostForTesting("http://127.0.0.1:9");
      expect(currentUpdateHost()).toBe("");
      globals[property] = { automation: false };
      setUpdateHostForTesting("http://127.0.0.1:9");
      expect(currentUpdateHost()).toBe("");
      globals[property] = { automation: true };
      setUpdateHostForTesting("http://127.0.0.1:9");
      expect(currentUpdateHost()).toBe("http://127.0.0.1:9");
      // An override left behind does not outlive automation.
      globals[property] = { automation: false };
      expect(currentUpdateHost()).toBe("");
    } finally {
      globals[property] = { automation: true };
      setUpdateHostForTesting(undefined);
      delete globals[property];
    }
  });
});
