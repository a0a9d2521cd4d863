// The Drive file operations against the fake Google server on 127.0.0.1: real HTTP, a real
// multipart body, Drive's query language and error answers.
import { describe, expect, it } from "vitest";
import { useFakeGoogle } from "./testing/fakeGoogleSuite";

const google = useFakeGoogle();
const server = () => google.server();

async function loadDrive() {
  const fake = google.installProgramHost();
  return { fake, drive: await import("./driveFiles"), errors: await import("./driveFetch") };
}

const doc = (n: number) => JSON.stringify({ app: "vindle", schema: 1, data: { note: `versión ${n} — ñandú` } });

describe("Drive files", () => {
  it("creates, finds, reads, updates and deletes the program's file", async () => {
    const { drive, errors } = await loadDrive();
    expect(await drive.findDriveFiles()).toEqual([]);

    const id = await drive.createDriveFile(doc(1));
    const [stored] = await server().driveFiles();
    expect(stored).toMatchObject({ id, name: "vindle-data.json", parents: ["appDataFolder"], mimeType: "application/json", content: doc(1) });
    const create = (await server().requests()).find((r) => r.path.startsWith("/upload/"))!;
    expect(create.path).toBe("/upload/drive/v3/files?uploadType=multipart&fields=id");
    expect(create.headers["Content-Type"]).toMatch(/^multipart\/related; boundary=vindle[a-z0-9]+$/);
    const boundary = create.headers["Content-Type"].split("boundary=")[1];
    expect(create.body).toBe(
      `--${boundary}\r\nContent-Type: application/json; charset=UTF-8\r\n\r\n` +
        `{"name":"vindle-data.json","parents":["appDataFolder"],"mimeType":"application/json"}\r\n` +
        `--${boundary}\r\nContent-Type: application/json\r\n\r\n${doc(1)}\r\n--${boundary}--`,
    );

    const found = await drive.findDriveFiles();
    expect(found).toEqual([{ id, modifiedTime: stored.modifiedTime }]);
    expect(await drive.readDriveText(id)).toBe(doc(1));

    await drive.updateDriveFile(id, doc(2));
    expect(await drive.readDriveText(id)).toBe(doc(2));
    const [updated] = await drive.findDriveFiles();
    expect(updated.modifiedTime > stored.modifiedTime).toBe(true);

    await drive.deleteDriveFile(id);
    expect(await drive.findDriveFiles()).toEqual([]);
    const gone = await drive.readDriveText(id).catch((e: unknown) => e);
    expect(errors.isDriveNotFound(gone)).toBe(true);
    expect(String((gone as Error).message)).toMatch(/^Google Drive respondió 404: /);
    expect(errors.isDriveNotFound(await drive.updateDriveFile(id, doc(3)).catch((e: unknown) => e))).toBe(true);
  });

  it("finds every file of the name in the application-data space, newest first, ties in id order", async () => {
    const { drive } = await loadDrive();
    const seeded = await server().control({
      drive_files: [
        { name: "vindle-data.json", content: "{}", modifiedTime: "2026-03-01T10:00:00.000Z" },
        { name: "vindle-data.json", content: "{}", modifiedTime: "2026-03-02T10:00:00.000Z" },
        { name: "vindle-data.json", content: "{}", modifiedTime: "2026-03-01T10:00:00.000Z" },
        { name: "other.json", content: "{}", modifiedTime: "2026-03-05T10:00:00.000Z" },
        { name: "vindle-data.json", content: "{}", parents: [], modifiedTime: "2026-03-05T10:00:00.000Z" },
      ],
    });
    const [older, newest, sameAsOlder] = seeded.created;
    const tied = [older, sameAsOlder].sort();
    expect(await drive.findDriveFiles()).toEqual([
      { id: newest, modifiedTime: "2026-03-02T10:00:00.000Z" },
      { id: tied[0], modifiedTime: "2026-03-01T10:00:00.000Z" },
      { id: tied[1], modifiedTime: "2026-03-01T10:00:00.000Z" },
    ]);
  });

  it("quotes the name in Drive's query language", async () => {
    const { drive } = await loadDrive();
    const { created } = await server().control({ drive_files: [{ name: "it's \\ mine.json", content: "{}" }] });
    expect((await drive.findDriveFiles("it's \\ mine.json")).map((f) => f.id)).toEqual(created);
  });

  it("gets past one 401 with a fresh token", async () => {
    const { fake, drive } = await loadDrive();
    await server().control({ drive_next: ["unauthorized"] });
    expect(await drive.findDriveFiles()).toEqual([]);
    expect(fake.callsOf("oauth_refresh")).toHaveLength(2);
    const tokens = (await server().requests()).filter((r) => r.path.startsWith("/drive/")).map((r) => r.headers.Authorization);
    expect(tokens).toHaveLength(2);
    expect(tokens[0]).not.toBe(tokens[1]);
  });

  it.each([
    ["forbidden", /^Google Drive respondió 403: \{"error"/],
    ["error500", /^Google Drive respondió 500$/],
  ])("rejects a Drive answer %s with its status", async (fault, text) => {
    const { drive } = await loadDrive();
    await server().control({ drive: fault });
    await expect(drive.createDriveFile(doc(1))).rejects.toThrow(text);
    await server().control({ drive: "ok" });
    expect(await server().driveFiles()).toEqual([]);
  });
});
