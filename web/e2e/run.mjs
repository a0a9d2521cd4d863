// End-to-end runner: serves the built pages on 127.0.0.1 and runs every e2e/*.e2e.mjs against
// Debian's Chromium through playwright-core.
import { readdirSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { dirname, join } from "node:path";

const here = dirname(fileURLToPath(import.meta.url));
const files = readdirSync(here).filter((f) => f.endsWith(".e2e.mjs"));
let passed = 0;
let failed = 0;
for (const f of files) {
  const mod = await import(join(here, f));
  for (const [name, fn] of Object.entries(mod.tests ?? {})) {
    try {
      await fn();
      passed++;
      console.log(`ok  ${f} › ${name}`);
    } catch (e) {
      failed++;
      console.log(`FAIL ${f} › ${name}\n${e?.stack ?? e}`);
    }
  }
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
