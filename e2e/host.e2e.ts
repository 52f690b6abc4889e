import { createServer, type Server } from "node:http";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { hostInvoke, startApp, type RunningApp } from "./harness";

let app: RunningApp;
let outside: Server;
let outsideHits: string[] = [];
let outsideUrl = "";

beforeAll(async () => {
  // A server on loopback stands in for "another origin": nothing may ever reach it.
  outside = createServer((request, response) => {
    outsideHits.push(request.url ?? "");
    response.end("<h1>outside</h1>");
  });
  await new Promise<void>((done) => outside.listen(0, "127.0.0.1", done));
  const address = outside.address();
  outsideUrl = `http://127.0.0.1:${typeof address === "object" && address ? address.port : 0}`;
  app = await startApp();
});

afterAll(async () => {
  await app?.stop();
  outside?.close();
});

describe("embedded page", () => {
  it("is served from the private origin and titled Vitaloom", async () => {
    expect(await app.browser.getTitle()).toBe("Vitaloom");
    expect(await app.browser.execute(() => location.origin)).toBe("app://localhost");
    expect(await app.browser.execute(() => document.documentElement.lang)).toBe("en");
  });

  it("answers known paths with their content and unknown ones with not found", async () => {
    const results = await app.browser.executeAsync((done: (value: unknown) => void) => {
      const probe = async (path: string) => {
        const response = await fetch(path);
        return {
          status: response.status,
          type: response.headers.get("content-type"),
          body: await response.text(),
        };
      };
      Promise.all([probe("/logo.svg"), probe("/no/such/file.js"), probe("/")]).then(done);
    });
    const [logo, missing, root] = results as { status: number; type: string; body: string }[];
    expect(logo.status).toBe(200);
    expect(logo.type).toBe("image/svg+xml");
    expect(logo.body).toContain('<circle cx="14.5" cy="7.5" r="5.5"');
    expect(missing.status).toBe(404);
    expect(root.type).toBe("text/html");
    expect(root.body).toContain('<div id="root"></div>');
  });
});

describe("host requests", () => {
  it("reach the real commands, and host failures arrive as plain strings", async () => {
    const file = join(app.dir, "résumé.json");
    const contents = '{\n  "name": "Ada"\n}';
    expect(await hostInvoke(app.browser, "write_resume_file", { path: file, contents })).toEqual({
      value: null,
    });
    expect(readFileSync(file, "utf8")).toBe(contents);
    expect(await hostInvoke(app.browser, "read_resume_file", { path: file })).toEqual({
      value: contents,
    });

    const missing = await hostInvoke(app.browser, "read_resume_file", {
      path: join(app.dir, "nope.json"),
    });
    expect(missing).toEqual({
      failure: "No such file or directory (os error 2)",
      failureType: "string",
    });
  });

  it("refuses unknown requests and bad arguments with error strings", async () => {
    const unknown = await hostInvoke(app.browser, "plugin:fs|read_file", { path: "/etc/passwd" });
    expect(unknown.failureType).toBe("string");
    expect(String(unknown.failure)).toContain("plugin:fs|read_file");

    const badArgument = await hostInvoke(app.browser, "read_resume_file", { path: 42 });
    expect(badArgument.failureType).toBe("string");
    expect(String(badArgument.failure)).toMatch(/read_resume_file.*path|path.*read_resume_file/);
  });

  it("answers native dialogs from the test's script in automation mode", async () => {
    app.answerDialogs(["/tmp/chosen.pdf", null]);
    const options = { defaultPath: "Ada.pdf", filters: [{ name: "PDF", extensions: ["pdf"] }] };
    expect(await hostInvoke(app.browser, "dialog.save", { options })).toEqual({
      value: "/tmp/chosen.pdf",
    });
    expect(await hostInvoke(app.browser, "dialog.open", {})).toEqual({ value: null });
    expect(app.dialogRequests()).toEqual([
      { kind: "save", multiple: false, defaultPath: "Ada.pdf", filters: options.filters },
      { kind: "open", multiple: false, defaultPath: "", filters: [] },
    ]);
  });
});

describe("isolation of the page", () => {
  it("gives the page's scripts the bridge object but no raw message handler", async () => {
    const seen = await app.browser.execute(() => ({
      webkit: typeof (window as unknown as { webkit?: unknown }).webkit,
      bridge: typeof (window as unknown as Record<string, unknown>).__VITALOOM_HOST__,
    }));
    expect(seen).toEqual({ webkit: "undefined", bridge: "object" });
  });

  it("gives frames neither the bridge nor the handler", async () => {
    const seen = await app.browser.executeAsync((done: (value: unknown) => void) => {
      const frame = document.createElement("iframe");
      frame.srcdoc = "<p>frame</p>";
      frame.onload = () => {
        const inner = frame.contentWindow as unknown as Record<string, unknown>;
        done({ webkit: typeof inner.webkit, bridge: typeof inner.__VITALOOM_HOST__ });
        frame.remove();
      };
      document.body.append(frame);
    });
    expect(seen).toEqual({ webkit: "undefined", bridge: "undefined" });
  });

  it("never loads another origin, in a frame or in the top window", async () => {
    outsideHits = [];
    await app.browser.execute((url: string) => {
      const frame = document.createElement("iframe");
      frame.src = `${url}/framed`;
      document.body.append(frame);
      window.open(`${url}/popup`, "_blank");
      const link = document.createElement("a");
      link.href = `${url}/navigated`;
      document.body.append(link);
      link.click();
    }, outsideUrl);
    await new Promise((done) => setTimeout(done, 1500));
    expect(outsideHits).toEqual([]);
    expect(await app.browser.execute(() => location.href)).toBe("app://localhost/");
    expect(await app.browser.getWindowHandles()).toHaveLength(1);
  });
});
