import { defineConfig } from "vitest/config";

export default defineConfig({
  define: { __APP_VERSION__: JSON.stringify("test") },
  test: {
    include: ["web/**/*.test.ts", "web/**/*.test.tsx"],
    environment: "node",
  },
});
