import { createServer, type Server } from "node:http";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startApp, type RunningApp } from "./harness";
import { chooseMenuItem } from "./shell-support";

// The update check of the running page against a local stand-in for the update server.
// The footer's button shows the outcome; the page's test hook (window.__vitaloomUpdate)
// points the check at the stand-in (only under automation) and reports each status passed.

interface CheckResult {
  statuses: { state: string; message?: string; version?: string; downloadUrl?: string }[];
  label: string;
  tooltip: string;
}

let app: RunningApp;
let server: Server;
let serverUrl = "";
// What the stand-in answers next: a status and a body.
let answer: { status: number; body: string } = { status: 404, body: "" };
const requests: string[] = [];

const manifest = (version: string, url = "https://downloads.example/vitaloom") =>
  JSON.stringify({ version, download: { url }, notes: "ignored" });

beforeAll(async () => {
  server = createServer((request, response) => {
    requests.push(request.url ?? "");
    // The page lives on its own origin (app://localhost), so the answer must allow it.
    response.writeHead(answer.status, {
      "content-type": "application/json",
      "access-control-allow-origin": "*",
    });
    response.end(answer.body);
  });
  await new Promise<void>((done) => server.listen(0, "127.0.0.1", done));
  const address = server.address();
  serverUrl = `http://127.0.0.1:${typeof address === "object" && address ? address.port : 0}`;
  // The page's security policy lets it reach only the update host it was built for; this
  // run's stand-in is the local server.
  app = await startApp({ args: [`--test-update-origin=${serverUrl}`] });
  await app.browser.waitUntil(() => app.browser.execute(() => "__vitaloomUpdate" in window));
});

afterAll(async () => {
  await app?.stop();
  server?.close();
});

function setHost(host: string | null): Promise<unknown> {
  return app.browser.execute((value: string | null) => {
    const hooks = (window as unknown as { __vitaloomUpdate: { setHost(h: string | null): void } })
      .__vitaloomUpdate;
    hooks.setHost(value);
  }, host);
}

function check(): Promise<CheckResult> {
  return app.browser.executeAsync((done: (result: unknown) => void) => {
    const hooks = (window as unknown as { __vitaloomUpdate: { check(): Promise<unknown> } })
      .__vitaloomUpdate;
    void hooks.check().then(done);
  }) as Promise<CheckResult>;
}

const footerButton = () => app.browser.$("[data-testid=update-status]");

async function footerText(expected: string): Promise<{ text: string; title: string }> {
  await app.browser.waitUntil(async () => (await footerButton().getText()).includes(expected), {
    timeout: 10_000,
    timeoutMsg: `footer button never read ${expected}`,
  });
  return {
    text: (await footerButton().getText()).trim(),
    title: (await footerButton().getAttribute("title")) ?? "",
  };
}

describe("footer update button", () => {
  it("shows after start that a default build has the check off", async () => {
    const shown = await footerText("未启用更新检查");
    expect(shown).toEqual({ text: "未启用更新检查", title: "未启用更新检查" });
    expect(requests).toEqual([]);
  });

  it("checks again on a click and offers a newer version", async () => {
    await setHost(serverUrl);
    // The off state has nothing to press: the Help menu checks, then the button again.
    answer = { status: 404, body: "" };
    await chooseMenuItem(app.browser, "帮助", "检查更新");
    expect((await footerText("更新检查失败")).title).toBe("HTTP 404");
    answer = { status: 200, body: manifest("1.3.0") };
    await footerButton().click();
    const shown = await footerText("发现 v1.3.0");
    expect(shown.text).toBe("发现 v1.3.0");
    answer = { status: 404, body: "" };
    await setHost(null);
  });
});

describe("update check", () => {
  it("is off in a default build, without any request", async () => {
    requests.length = 0;
    await setHost(null);
    const result = await check();
    expect(result.statuses).toEqual([{ state: "off" }]);
    expect(result.label).toBe("未启用更新检查");
    expect(result.tooltip).toBe("未启用更新检查");
    expect(requests).toEqual([]);
  });

  it.each([
    {
      case: "a newer version",
      status: 200,
      body: manifest("1.3.0"),
      final: {
        state: "available",
        version: "1.3.0",
        downloadUrl: "https://downloads.example/vitaloom",
      },
      label: "发现 v1.3.0",
    },
    {
      case: "the same version",
      status: 200,
      body: manifest("v1.2.1"),
      final: { state: "up-to-date" },
      label: "已是最新版本",
    },
    {
      case: "an http download link",
      status: 200,
      body: manifest("9.0.0", "http://downloads.example/vitaloom"),
      final: { state: "error", message: "更新清单格式无效" },
      label: "更新检查失败",
    },
    {
      case: "a missing manifest",
      status: 404,
      body: "not found",
      final: { state: "error", message: "HTTP 404" },
      label: "更新检查失败",
    },
  ])("fetches the manifest fresh and handles $case", async (row) => {
    await setHost(`${serverUrl}/`);
    answer = { status: row.status, body: row.body };
    requests.length = 0;
    const result = await check();
    expect(result.statuses).toEqual([{ state: "checking" }, row.final]);
    expect(result.label).toBe(row.label);
    expect(requests).toHaveLength(1);
    expect(requests[0]).toMatch(/^\/resume\/latest\.json\?t=\d{13}$/);
  });

  it("never serves a second check from a cache", async () => {
    await setHost(serverUrl);
    answer = { status: 200, body: manifest("1.2.1") };
    requests.length = 0;
    await check();
    answer = { status: 200, body: manifest("1.4.0") };
    await new Promise((resolve) => setTimeout(resolve, 5));
    const second = await check();
    expect(requests).toHaveLength(2);
    expect(requests[0]).not.toBe(requests[1]);
    expect(second.label).toBe("发现 v1.4.0");
  });
});
