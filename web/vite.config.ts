import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";

// The config runs in Node; the page's type set has no Node types.
declare const process: { env: Record<string, string | undefined> };

export default defineConfig({
  plugins: [react()],
  clearScreen: false,
  server: { port: 1420, strictPort: true },
  build: {
    outDir: "dist",
    emptyOutDir: true,
    target: "es2021",
    rollupOptions: { output: { entryFileNames: "assets/main-[hash].js", assetFileNames: "assets/[name]-[hash][extname]" } },
  },
  test: {
    environment: "node",
    include: ["src/**/*.test.{ts,tsx}"],
    // Dates are local: tests run in a fixed zone. `npm test` runs the suite twice, once in a zone
    // with daylight saving, by setting TZ itself.
    env: { TZ: process.env.TZ ?? "America/Argentina/Buenos_Aires" },
    // A limit is a hang detector, not a speed check: the suites run beside other builds and tests
    // on a shared machine, where a case that takes 0.2 s alone can take many seconds.
    testTimeout: 120_000,
    hookTimeout: 120_000,
    setupFiles: ["src/testing/asyncWaits.ts"],
  },
});
