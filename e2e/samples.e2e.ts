import { readFileSync } from "node:fs";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startApp, type RunningApp } from "./harness";

// The embedded sample documents and portrait as the running page receives them.

let app: RunningApp;

beforeAll(async () => {
  app = await startApp();
});

afterAll(async () => {
  await app?.stop();
});

interface Fetched {
  status: number;
  type: string | null;
  bytes: number[];
}

function fetchBytes(path: string): Promise<Fetched> {
  return app.browser.executeAsync((target: string, done: (result: unknown) => void) => {
    void fetch(target).then(async (response) =>
      done({
        status: response.status,
        type: response.headers.get("content-type"),
        bytes: [...new Uint8Array(await response.arrayBuffer())],
      }),
    );
  }, path) as Promise<Fetched>;
}

describe("embedded samples", () => {
  it.each(["zh", "en"])("serves the %s sample byte for byte, CRLF kept", async (lang) => {
    const served = await fetchBytes(`/resume/resume.${lang}.json`);
    const original = readFileSync(`web/public/resume/resume.${lang}.json`);
    expect(served.status).toBe(200);
    expect(served.type).toMatch(/^application\/json/);
    expect(Buffer.from(served.bytes).equals(original)).toBe(true);
    expect(original.includes("\r\n")).toBe(true);
  });

  it("serves the portrait as a 1024 × 1024 progressive JPEG the engine decodes", async () => {
    const served = await fetchBytes("/resume/uifaces-avatar.jpg");
    expect(served.status).toBe(200);
    expect(served.type).toBe("image/jpeg");
    const bytes = Buffer.from(served.bytes);
    expect(bytes.equals(readFileSync("web/public/resume/uifaces-avatar.jpg"))).toBe(true);
    // A progressive frame starts with the SOF2 marker.
    expect(bytes.includes(Buffer.from([0xff, 0xc2]))).toBe(true);
    const size = await app.browser.executeAsync((done: (result: unknown) => void) => {
      const image = new Image();
      image.onload = () => done([image.naturalWidth, image.naturalHeight]);
      image.onerror = () => done(null);
      image.src = "/resume/uifaces-avatar.jpg";
    });
    expect(size).toEqual([1024, 1024]);
  });
});
