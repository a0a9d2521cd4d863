// Starts the fake Google server of tools/fake_google on 127.0.0.1 for web tests that talk to it
// over HTTP, and ends it by its PID. Plain JavaScript: it needs Node's modules, which the page's
// type set does not describe (fakeGoogleServer.d.mts does, for the tests).
import { spawn } from "node:child_process";
import { once } from "node:events";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";

const script = fileURLToPath(new URL("../../../../tools/fake_google/fake_google.py", import.meta.url));

export async function startFakeGoogle() {
  const child = spawn("/usr/bin/python3", [script, "--port", "0"], { stdio: ["ignore", "pipe", "inherit"] });
  const exited = once(child, "exit");
  const firstLine = new Promise((resolve, reject) => {
    createInterface({ input: child.stdout }).once("line", resolve);
    exited.then(() => reject(new Error("the fake Google server ended before it listened")), reject);
  });
  const port = Number(await firstLine);
  const base = `http://127.0.0.1:${port}`;
  const getJson = async (path) => (await fetch(base + path)).json();
  return {
    base,
    config: {
      googleAuthUrl: `${base}/o/oauth2/v2/auth`,
      googleDriveUrl: `${base}/drive/v3`,
      googleUploadUrl: `${base}/upload/drive/v3`,
    },
    async control(command) {
      const answer = await fetch(`${base}/__control`, { method: "POST", body: JSON.stringify(command) });
      return answer.json();
    },
    requests: () => getJson("/__requests"),
    driveFiles: () => getJson("/__drive"),
    async refresh() {
      const body = new URLSearchParams({ grant_type: "refresh_token", refresh_token: "1//fake-test", client_id: "test" });
      return (await fetch(`${base}/token`, { method: "POST", body })).json();
    },
    async stop() {
      if (child.exitCode === null && child.signalCode === null) child.kill("SIGTERM");
      await exited;
    },
  };
}
