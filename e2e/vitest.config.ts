import { defineConfig } from "vitest/config";

// Tests of the running application: each file starts build/vitaloom through WebKit's
// WebDriver server on a private X display, so they run one file at a time.
export default defineConfig({
  test: {
    include: ["e2e/**/*.e2e.ts"],
    globalSetup: ["e2e/global-setup.ts"],
    fileParallelism: false,
    testTimeout: 60_000,
    hookTimeout: 60_000,
    pool: "forks",
  },
});
