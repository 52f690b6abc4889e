// A résumé is outside input: opening, pasting or typing one must never make the application
// contact another host, and the page's security policy must stop any script that tries.
// A canary server on loopback counts every connection it receives.

import { readFileSync, writeFileSync } from "node:fs";
import { createServer, type Server } from "node:http";
import type { AddressInfo, Socket } from "node:net";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { normalizeResume } from "../web/document/normalize";
import { serializeResume } from "../web/document/serialize";
import { hostInvoke, startApp, type Browser, type RunningApp } from "./harness";
import { chooseMenuItem, clickButton, shellState, waitForShell } from "./shell-support";

interface Canary {
  origin: string;
  /** Every TCP connection and HTTP request line it has seen. */
  seen: string[];
  close(): Promise<void>;
}

async function startCanary(): Promise<Canary> {
  const seen: string[] = [];
  const sockets = new Set<Socket>();
  const server: Server = createServer((request, response) => {
    seen.push(`request ${request.method} ${request.url}`);
    response.writeHead(200, { "Content-Type": "image/png" }).end();
  });
  server.on("connection", (socket: Socket) => {
    seen.push("connection");
    sockets.add(socket);
    socket.on("close", () => sockets.delete(socket));
  });
  server.on("upgrade", (request) => seen.push(`upgrade ${request.url}`));
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address() as AddressInfo;
  return {
    origin: `127.0.0.1:${port}`,
    seen,
    close: () =>
      new Promise<void>((resolve) => {
        for (const socket of sockets) socket.destroy();
        server.close(() => resolve());
      }),
  };
}

let app: RunningApp;
let browser: Browser;
let canary: Canary;

beforeAll(async () => {
  canary = await startCanary();
  app = await startApp();
  browser = app.browser;
  await waitForShell(browser, (s) => s.documentLoaded, "the sample never loaded");
});

afterAll(async () => {
  await app?.stop();
  await canary?.close();
});

/** Waits long enough for any image, fetch or beacon that was going to leave to arrive. */
async function settle() {
  await browser.executeAsync((done: () => void) => {
    requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(done, 1000)));
  });
}

const violations = (): Promise<{ directive: string; blocked: string }[]> =>
  browser.execute(
    () =>
      (
        window as unknown as {
          __vitaloomPolicyViolations: { directive: string; blocked: string }[];
        }
      ).__vitaloomPolicyViolations,
  );

/** What the preview's avatar slots show: image sources, and how many placeholders. */
const previewAvatars = () =>
  browser.execute(() => {
    const stack = document.querySelector(".resume-editor-root .resume-page-stack");
    return {
      images: [...(stack?.querySelectorAll("img.resume-avatar-image") ?? [])].map(
        (image) => image.getAttribute("src") ?? "",
      ),
      placeholders: stack?.querySelectorAll(".resume-avatar-placeholder").length ?? 0,
    };
  });

/** Each page sheet holds its flow, so a slot can be there more than once. */
function expectPlaceholderOnly(avatars: { images: string[]; placeholders: number }) {
  expect(avatars.images).toEqual([]);
  expect(avatars.placeholders).toBeGreaterThan(0);
}

/** The remote spellings a portrait address can take; all must stay unloaded. */
const spellings = () => [
  `http://${canary.origin}/plain.png`,
  `  http://${canary.origin}/leading-space.png`,
  `\n\thttp://${canary.origin}/leading-tab.png`,
  `HTTP://${canary.origin}/upper-case.png`,
  `hTtP://${canary.origin}/mixed-case.png`,
  `//${canary.origin}/scheme-relative.png`,
  `https://${canary.origin}/tls.png`,
  `ws://${canary.origin}/socket.png`,
];

function fileFormWith(avatarUrl: string): string {
  const sample = JSON.parse(readFileSync("web/public/resume/resume.en.json", "utf8")) as object;
  return serializeResume(normalizeResume({ ...sample, avatarUrl }));
}

describe("remote portraits", () => {
  it("opened from a file: kept in the document, never loaded, saved back unchanged", async () => {
    for (const [index, avatarUrl] of spellings().entries()) {
      const file = join(app.dir, `remote-${index}.json`);
      const text = fileFormWith(avatarUrl);
      writeFileSync(file, text);
      app.answerDialogs([file]);
      await clickButton(browser, "打开");
      await waitForShell(
        browser,
        (s) => s.document.avatarUrl === avatarUrl,
        `the file with ${JSON.stringify(avatarUrl)} did not open`,
      );
      await settle();
      // The placeholder stands in for the portrait, in the preview and in the gallery.
      expectPlaceholderOnly(await previewAvatars());

      // Saving writes the address back exactly as it came.
      if (index < 4) {
        writeFileSync(file, "");
        await chooseMenuItem(browser, "文件", "保存");
        await browser.waitUntil(() => readFileSync(file, "utf8") === text, {
          timeout: 10_000,
          timeoutMsg: "the save did not write the file back",
        });
      }
    }

    await chooseMenuItem(browser, "视图", "模板");
    await waitForShell(browser, (s) => s.activeView === "templates", "no gallery");
    await settle();
    const galleryImages = await browser.execute(
      () => document.querySelectorAll(".resume-template-gallery img.resume-avatar-image").length,
    );
    expect(galleryImages).toBe(0);
    await chooseMenuItem(browser, "视图", "编辑简历");
    await waitForShell(browser, (s) => s.activeView === "editor", "no editor");

    expect(canary.seen).toEqual([]);
    // Nothing was even attempted: the page did not have to be stopped by its policy.
    expect(await violations()).toEqual([]);
  }, 180_000);

  it("typed or pasted into the JSON text: never loaded", async () => {
    for (const avatarUrl of spellings()) {
      await browser.execute((url: string) => {
        const area = document.querySelector<HTMLTextAreaElement>(
          'textarea[aria-label="简历 JSON"]',
        )!;
        // The text as it stands, with this portrait address in front.
        const current = JSON.parse(area.value) as Record<string, unknown>;
        delete current.avatarUrl;
        const text = JSON.stringify({ avatarUrl: url, ...current }, null, 2);
        // The way a paste from the system's clipboard reaches a text area.
        Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value")!.set!.call(
          area,
          text,
        );
        area.dispatchEvent(
          new InputEvent("input", { bubbles: true, inputType: "insertFromPaste" }),
        );
      }, avatarUrl);
      await waitForShell(browser, (s) => s.document.avatarUrl === avatarUrl, "no typed portrait");
      await settle();
      expectPlaceholderOnly(await previewAvatars());
    }

    // Paste JSON keeps the live portrait; a pasted address is not loaded either.
    const pasted = fileFormWith(`HTTP://${canary.origin}/pasted.png`);
    await hostInvoke(browser, "clipboard.write_text", { text: pasted });
    await clickButton(browser, "粘贴 JSON");
    await settle();

    expect(canary.seen).toEqual([]);
    expect(await violations()).toEqual([]);
  });

  it("a portrait of the page's own files or a data: URL still shows", async () => {
    const dataUrl =
      "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==";
    for (const avatarUrl of ["/resume/uifaces-avatar.jpg", dataUrl]) {
      const file = join(app.dir, "local-portrait.json");
      writeFileSync(file, fileFormWith(avatarUrl));
      app.answerDialogs([file]);
      await clickButton(browser, "打开");
      await waitForShell(browser, (s) => s.document.avatarUrl === avatarUrl, "no local portrait");
      await browser.waitUntil(async () => (await previewAvatars()).images.length > 0, {
        timeout: 10_000,
        timeoutMsg: `${avatarUrl.slice(0, 30)} did not show`,
      });
      await browser.waitUntil(
        () =>
          browser.execute(() =>
            [
              ...document.querySelectorAll<HTMLImageElement>(
                ".resume-editor-root img.resume-avatar-image",
              ),
            ].every((image) => image.complete && image.naturalWidth > 0),
          ),
        { timeout: 10_000, timeoutMsg: `${avatarUrl.slice(0, 30)} did not load` },
      );
    }
    expect(await violations()).toEqual([]);
  });
});

describe("the page's security policy", () => {
  it("comes with every response of the page's origin", async () => {
    const policies = await browser.executeAsync((done: (value: unknown) => void) => {
      const paths = ["/", "/resume/resume.en.json", "/logo.svg", "/no-such-file"];
      Promise.all(
        paths.map((path) =>
          fetch(path).then((response) => response.headers.get("content-security-policy")),
        ),
      ).then(done, (error: unknown) => done(String(error)));
    });
    expect(Array.isArray(policies)).toBe(true);
    for (const policy of policies as string[]) {
      const directives = new Map(
        policy.split(";").map((part) => {
          const [name, ...values] = part.trim().split(/\s+/);
          return [name, values.join(" ")] as const;
        }),
      );
      expect(directives.get("default-src")).toBe("'self'");
      expect(directives.get("script-src")).toBe("'self'");
      expect(directives.get("img-src")).toBe("'self' data: blob:");
      // No update host is configured in this build.
      expect(directives.get("connect-src")).toBe("'self'");
      for (const none of [
        "object-src",
        "frame-src",
        "frame-ancestors",
        "form-action",
        "base-uri",
      ]) {
        expect(directives.get(none)).toBe("'none'");
      }
    }
  });

  it("is the entry document's own: its head opens with the policy its responses carry", async () => {
    const seen = await browser.executeAsync((done: (value: unknown) => void) => {
      const first = document.head.firstElementChild;
      fetch("/").then(
        (response) =>
          done({
            element: first?.outerHTML.slice(0, 50),
            own: first?.getAttribute("content"),
            responses: response.headers.get("content-security-policy"),
          }),
        (error: unknown) => done(String(error)),
      );
    });
    const { element, own, responses } = seen as Record<string, string>;
    expect(element).toMatch(/^<meta http-equiv="Content-Security-Policy"/);
    expect(own).toBe(responses);
  });

  it("stops page script from reaching another host by every road", async () => {
    const target = `http://${canary.origin}`;
    const outcomes = await browser.executeAsync((base: string, done: (value: unknown) => void) => {
      const results: Record<string, string> = {};
      const attempt = (name: string, run: () => unknown) => {
        try {
          const value = run();
          results[name] = value instanceof Promise ? "pending" : String(value);
          if (value instanceof Promise) {
            value.then(
              () => (results[name] = "reached"),
              (error: unknown) => (results[name] = `refused: ${String(error)}`),
            );
          }
        } catch (error) {
          results[name] = `refused: ${String(error)}`;
        }
      };
      attempt("fetch", () => fetch(`${base}/fetch`));
      attempt("fetch no-cors", () => fetch(`${base}/fetch-no-cors`, { mode: "no-cors" }));
      attempt("upper-case fetch", () => fetch(`${base.replace("http", "HTTP")}/fetch-upper`));
      attempt("beacon", () => navigator.sendBeacon(`${base}/beacon`, "opened"));
      attempt("image", () => {
        const image = new Image();
        image.src = `  ${base}/image.png`;
        document.body.append(image);
        return "set";
      });
      attempt("style background", () => {
        const box = document.createElement("div");
        box.style.backgroundImage = `url("${base}/background.png")`;
        box.style.width = box.style.height = "10px";
        document.body.append(box);
        return "set";
      });
      attempt("prefetch link", () => {
        const link = document.createElement("link");
        link.rel = "prefetch";
        link.href = `${base}/prefetch`;
        document.head.append(link);
        return "set";
      });
      attempt("websocket", () => new WebSocket(`${base.replace("http", "ws")}/socket`).readyState);
      attempt("event source", () => new EventSource(`${base}/events`).readyState);
      attempt("xhr", () => {
        const request = new XMLHttpRequest();
        request.open("GET", `${base}/xhr`);
        request.send();
        return "sent";
      });
      attempt("frame", () => {
        const frame = document.createElement("iframe");
        frame.src = `${base}/frame`;
        document.body.append(frame);
        return "set";
      });
      attempt("form", () => {
        const form = document.createElement("form");
        form.action = `${base}/form`;
        form.method = "post";
        form.target = "_blank";
        document.body.append(form);
        form.submit();
        return "submitted";
      });
      setTimeout(() => done(results), 1500);
    }, target);
    await settle();

    expect(canary.seen).toEqual([]);
    expect((outcomes as Record<string, string>).fetch).toMatch(/^refused/);
    // Each road was stopped by the policy itself.
    const directives = new Set((await violations()).map((entry) => entry.directive));
    for (const directive of ["connect-src", "img-src", "frame-src", "form-action"]) {
      expect(directives).toContain(directive);
    }
    // The application is still there.
    expect((await shellState(browser))?.documentLoaded).toBe(true);
  });
});
