// The sync cycle against the fake Google server on 127.0.0.1: what it reads, merges, writes and
// deletes in Drive, and what it answers.
import { describe, expect, it, vi } from "vitest";
import { emptyData } from "../data/dataHelpers";
import type { AppData } from "../data/records";
import { byId, makeItem, makeList, makeNote } from "../views/testing/fixtures";
import { useFakeGoogle } from "./testing/fakeGoogleSuite";

const DAY = 86_400_000;
const NOW = Date.now();

const google = useFakeGoogle();
const server = () => google.server();

async function loadSync() {
  google.installProgramHost();
  return import("./driveSync");
}

function doc(over: Partial<AppData> = {}): AppData {
  return { ...emptyData(), ...over };
}

const list = (id: string, t: number, extra = {}) => makeList({ id, name: `Lista ${id}`, updatedAt: t, ...extra });

function envelope(data: unknown, extra: Record<string, unknown> = {}): string {
  return JSON.stringify({ app: "vindle", schema: 1, savedAt: NOW, device: "mac", data, ...extra });
}

async function seedDrive(...files: { content: string; modifiedTime?: string }[]): Promise<string[]> {
  const { created } = await server().control({ drive_files: files.map((f) => ({ name: "vindle-data.json", ...f })) });
  return created;
}

async function driveCalls(): Promise<string[]> {
  return (await server().requests())
    .filter((r) => !r.path.startsWith("/token"))
    .map((r) => `${r.method} ${r.path.split("?")[0].replace(/files\/[^/?]+/, "files/ID")}`);
}

async function storedData(): Promise<AppData[]> {
  return (await server().driveFiles()).map((f) => (JSON.parse(f.content) as { data: AppData }).data);
}

describe("sync cycle", () => {
  it("creates the file at the first sync with local data, then updates that file", async () => {
    const sync = await loadSync();
    const local = doc({ lists: byId(list("l1", NOW)) });

    const first = await sync.syncCycle(local, "win");
    expect(first).toMatchObject({ remoteChanged: true, incoming: 0 });
    expect(await driveCalls()).toEqual(["GET /drive/v3/files", "POST /upload/drive/v3/files"]);
    const [file] = await server().driveFiles();
    expect(Object.keys(JSON.parse(file.content))).toEqual(["app", "schema", "savedAt", "device", "data"]);
    expect(file.content).not.toContain("\n");
    expect(JSON.parse(file.content)).toMatchObject({ app: "vindle", schema: 1, device: "win", data: local });

    const changed = doc({ lists: byId(list("l1", NOW + 1, { name: "Otra" })) });
    expect(await sync.syncCycle(changed, "win")).toMatchObject({ remoteChanged: true, incoming: 0 });
    expect((await driveCalls()).slice(2)).toEqual(["GET /drive/v3/files", "GET /drive/v3/files/ID", "PATCH /upload/drive/v3/files/ID"]);
    expect((await server().driveFiles()).map((f) => f.id)).toEqual([file.id]);
    expect((await storedData())[0].lists.l1.name).toBe("Otra");
  });

  it("creates nothing for an empty document and no file", async () => {
    const sync = await loadSync();
    expect(await sync.syncCycle(emptyData(), "win")).toEqual({ merged: emptyData(), unknown: {}, remoteChanged: false, incoming: 0, keptOriginals: [] });
    expect(await server().driveFiles()).toEqual([]);
  });

  it("uploads nothing when Drive already holds the same versions", async () => {
    const sync = await loadSync();
    const local = doc({ lists: byId(list("l1", NOW)), notes: byId(makeNote({ id: "n1", title: "Hola", updatedAt: NOW })) });
    await seedDrive({ content: envelope(local) });
    expect(await sync.syncCycle(local, "win")).toMatchObject({ remoteChanged: false, incoming: 0 });
    expect(await driveCalls()).toEqual(["GET /drive/v3/files", "GET /drive/v3/files/ID"]);
  });

  it("brings in newer remote records, uploading only what Drive lacks", async () => {
    const sync = await loadSync();
    const local = doc({ lists: byId(list("l1", NOW), list("l2", NOW)) });
    const remote = doc({ lists: byId(list("l1", NOW + 5, { name: "Renombrada" }), list("l2", NOW)), items: byId(makeItem({ id: "i1", listId: "l1", updatedAt: NOW })) });
    await seedDrive({ content: envelope(remote) });

    const result = await sync.syncCycle(local, "win");
    expect(result).toMatchObject({ remoteChanged: false, incoming: 2 });
    expect(result.merged.lists.l1.name).toBe("Renombrada");
    expect(local.lists.l1.name).toBe("Lista l1");

    const withNew = { ...local, notes: byId(makeNote({ id: "n9", updatedAt: NOW })) };
    expect(await sync.syncCycle(withNew, "win")).toMatchObject({ remoteChanged: true, incoming: 2 });
    expect(Object.keys((await storedData())[0].notes)).toEqual(["n9"]);
  });

  it("settles versions with equal stamps the same way on both sides", async () => {
    const sync = await loadSync();
    const mine = list("l1", NOW, { name: "Azul" });
    const theirs = list("l1", NOW, { name: "Zeta" });
    await seedDrive({ content: envelope(doc({ lists: byId(mine) })) });
    // "Zeta" wins the tie on both machines: uploaded from the one that has it, brought in by the other.
    expect(await sync.syncCycle(doc({ lists: byId(theirs) }), "win")).toMatchObject({ remoteChanged: true, incoming: 0 });
    expect((await storedData())[0].lists.l1.name).toBe("Zeta");
    const back = await sync.syncCycle(doc({ lists: byId(mine) }), "win");
    expect(back).toMatchObject({ remoteChanged: false, incoming: 1 });
    expect(back.merged.lists.l1.name).toBe("Zeta");
  });

  it("purges records deleted more than 30 days ago from Drive at the next upload", async () => {
    const sync = await loadSync();
    const old = list("old", NOW - 31 * DAY, { deleted: true });
    const recent = list("recent", NOW - 29 * DAY, { deleted: true });
    await seedDrive({ content: envelope(doc({ lists: byId(old, recent) })) });
    const result = await sync.syncCycle(doc({ lists: byId(old, recent, list("l1", NOW)) }), "win");
    expect(Object.keys(result.merged.lists)).toEqual(["recent", "l1"]);
    expect(Object.keys((await storedData())[0].lists)).toEqual(["recent", "l1"]);
  });

  it("bounds what it reads: deep nesting dropped and logged, lone surrogates and huge numbers mended", async () => {
    const sync = await loadSync();
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const deep = "[".repeat(10_000) + "]".repeat(10_000);
    const l1 = JSON.stringify({ ...list("l1", NOW), name: "Lista" }).replace('"name":"Lista"', '"name":"Lista \\ud800","order":1e400,"deep":' + deep);
    await seedDrive({ content: envelope({}).replace('"data":{}', `"data":{"lists":{"l1":${l1}}}`) });
    const { merged } = await sync.syncCycle(emptyData(), "win");
    expect(merged.lists.l1).toMatchObject({ name: "Lista \uFFFD", order: 0 });
    let depth = 0;
    for (let v = (merged.lists.l1 as unknown as { deep: unknown }).deep; Array.isArray(v); v = v[0]) depth++;
    expect(depth).toBeLessThan(64);
    expect(warn).toHaveBeenCalledWith(expect.stringContaining("documento de Google Drive"));
    // The next upload keeps the original first, and every later cycle goes on.
    const keepOriginal = vi.fn(async () => "/datos/original.json");
    await expect(sync.syncCycle(doc({ lists: byId(list("l2", NOW)) }), "win", { keepOriginal })).resolves.toMatchObject({
      remoteChanged: true,
      keptOriginals: ["/datos/original.json"],
    });
    await expect(sync.syncCycle(doc({ lists: byId(list("l3", NOW)) }), "win", { keepOriginal })).resolves.toMatchObject({ keptOriginals: [] });
    expect(keepOriginal).toHaveBeenCalledTimes(1);
    warn.mockRestore();
  });

  it("normalises what it reads: broken records are dropped, unknown fields kept", async () => {
    const sync = await loadSync();
    const raw = { lists: { l1: { ...list("l1", NOW), extra: "de una versión nueva" }, l2: { id: "l1" }, l3: "x" }, other: 1 };
    await seedDrive({ content: envelope(raw) });
    const { merged } = await sync.syncCycle(emptyData(), "win");
    expect(Object.keys(merged)).toEqual(["folders", "lists", "items", "notes"]);
    expect(Object.keys(merged.lists)).toEqual(["l1"]);
    expect(merged.lists.l1).toMatchObject({ extra: "de una versión nueva" });
  });
});

describe("several files of the name", () => {
  it("merges every copy, writes the newest and then deletes the others", async () => {
    const sync = await loadSync();
    const [older, newer] = await seedDrive(
      { content: envelope(doc({ lists: byId(list("a", NOW)) })), modifiedTime: "2026-03-01T10:00:00.000Z" },
      { content: envelope(doc({ lists: byId(list("b", NOW)) })), modifiedTime: "2026-03-02T10:00:00.000Z" },
    );
    const result = await sync.syncCycle(doc({ lists: byId(list("c", NOW)) }), "win");
    expect(Object.keys(result.merged.lists).sort()).toEqual(["a", "b", "c"]);
    expect(result.incoming).toBe(2);
    const calls = await driveCalls();
    expect(calls.indexOf("PATCH /upload/drive/v3/files/ID")).toBeLessThan(calls.indexOf("DELETE /drive/v3/files/ID"));
    const files = await server().driveFiles();
    expect(files.map((f) => f.id)).toEqual([newer]);
    expect(files.map((f) => f.id)).not.toContain(older);
    expect(Object.keys((await storedData())[0].lists).sort()).toEqual(["a", "b", "c"]);
  });

  it("deletes nothing when the write fails", async () => {
    const sync = await loadSync();
    await seedDrive(
      { content: envelope(doc({ lists: byId(list("a", NOW)) })), modifiedTime: "2026-03-01T10:00:00.000Z" },
      { content: envelope(doc({ lists: byId(list("b", NOW)) })), modifiedTime: "2026-03-02T10:00:00.000Z" },
    );
    await server().control({ drive_next: ["ok", "ok", "ok", "forbidden"] });
    await expect(sync.syncCycle(doc({ lists: byId(list("c", NOW)) }), "win")).rejects.toThrow(/^Google Drive respondió 403/);
    expect(await server().driveFiles()).toHaveLength(2);
    expect(await driveCalls()).not.toContain("DELETE /drive/v3/files/ID");
  });

  it("two machines that each created a file end up with one holding both", async () => {
    const a = await loadSync();
    await a.syncCycle(doc({ notes: byId(makeNote({ id: "na", updatedAt: NOW })) }), "win");
    // The other machine created its own file before it could see the first.
    const [other] = await seedDrive({ content: envelope(doc({ notes: byId(makeNote({ id: "nb", updatedAt: NOW })) })) });
    const fromA = await a.syncCycle(doc({ notes: byId(makeNote({ id: "na", updatedAt: NOW })) }), "win");
    expect(Object.keys(fromA.merged.notes).sort()).toEqual(["na", "nb"]);

    const b = await loadSync();
    const fromB = await b.syncCycle(doc({ notes: byId(makeNote({ id: "nb", updatedAt: NOW })) }), "mac");
    expect(Object.keys(fromB.merged.notes).sort()).toEqual(["na", "nb"]);
    const files = await server().driveFiles();
    expect(files).toHaveLength(1);
    expect(files[0].id).toBe(other);
  });
});

describe("a cycle at rest", () => {
  it("downloads nothing while no copy was modified, its own writes included", async () => {
    const sync = await loadSync();
    const local = doc({ lists: byId(list("l1", NOW)) });
    await seedDrive({ content: envelope(local) });
    await sync.syncCycle(local, "win");
    await sync.syncCycle(local, "win");
    expect(await driveCalls()).toEqual(["GET /drive/v3/files", "GET /drive/v3/files/ID", "GET /drive/v3/files"]);

    // A local change is written; Drive's new modified time is the one the page wrote.
    const changed = doc({ lists: byId(list("l1", NOW + 1, { name: "Otra" })) });
    expect(await sync.syncCycle(changed, "win")).toMatchObject({ remoteChanged: true });
    expect(await sync.syncCycle(changed, "win")).toMatchObject({ remoteChanged: false, incoming: 0 });
    expect((await driveCalls()).slice(3)).toEqual(["GET /drive/v3/files", "PATCH /upload/drive/v3/files/ID", "GET /drive/v3/files"]);
  });

  it("downloads a copy another machine modified since, and one it has not seen", async () => {
    const sync = await loadSync();
    const local = doc({ lists: byId(list("l1", NOW)) });
    await sync.syncCycle(local, "win");
    // The other machine: a page of its own with the same account, writing the same file.
    const other = await loadSync();
    await other.syncCycle(doc({ lists: byId(list("l1", NOW), list("l2", NOW)) }), "mac");
    const before = (await driveCalls()).length;
    const result = await sync.syncCycle(local, "win");
    expect(Object.keys(result.merged.lists)).toEqual(["l1", "l2"]);
    expect(result.incoming).toBe(1);
    expect((await driveCalls()).slice(before)).toEqual(["GET /drive/v3/files", "GET /drive/v3/files/ID"]);

    await seedDrive({ content: envelope(doc({ lists: byId(list("l3", NOW)) })), modifiedTime: "2020-01-01T00:00:00.000Z" });
    const withNew = await sync.syncCycle(result.merged, "win");
    expect(Object.keys(withNew.merged.lists).sort()).toEqual(["l1", "l2", "l3"]);
  });

  it("reads every copy again after the file was forgotten", async () => {
    const sync = await loadSync();
    const local = doc({ lists: byId(list("l1", NOW)) });
    await seedDrive({ content: envelope(local) });
    await sync.syncCycle(local, "win");
    sync.forgetDriveFile();
    await sync.syncCycle(local, "win");
    expect(await driveCalls()).toEqual(["GET /drive/v3/files", "GET /drive/v3/files/ID", "GET /drive/v3/files", "GET /drive/v3/files/ID"]);
  });
});

describe("a remembered file that is gone", () => {
  it("is forgotten and searched again within the same cycle", async () => {
    const sync = await loadSync();
    await sync.syncCycle(doc({ lists: byId(list("l1", NOW)) }), "win");
    const [first] = await server().driveFiles();
    // Someone removed the program's hidden data from Drive; another copy was written since.
    await fetchDelete(first.id);
    const [another] = await seedDrive({ content: envelope(doc({ lists: byId(list("l2", NOW)) })) });
    const result = await sync.syncCycle(doc({ lists: byId(list("l1", NOW)) }), "win");
    expect(Object.keys(result.merged.lists)).toEqual(["l1", "l2"]);
    const files = await server().driveFiles();
    expect(files.map((f) => f.id)).toEqual([another]);
    expect(Object.keys((await storedData())[0].lists).sort()).toEqual(["l1", "l2"]);

    await fetchDelete(another);
    await sync.syncCycle(doc({ lists: byId(list("l1", NOW)) }), "win");
    const recreated = await server().driveFiles();
    expect(recreated).toHaveLength(1);
    expect(recreated[0].id).not.toBe(another);
  });

  it("that disappears between reading and writing is searched again", async () => {
    const sync = await loadSync();
    const [id] = await seedDrive({ content: envelope(doc({ lists: byId(list("a", NOW)) })) });
    // The list and the read succeed, then the write answers 404.
    await server().control({ drive_next: ["ok", "ok", "not_found"] });
    const result = await sync.syncCycle(doc({ lists: byId(list("c", NOW)) }), "win");
    expect(result.remoteChanged).toBe(true);
    const files = await server().driveFiles();
    expect(files).toHaveLength(1);
    expect(files[0].id).toBe(id);
    expect(Object.keys((await storedData())[0].lists).sort()).toEqual(["a", "c"]);
  });

  async function fetchDelete(id: string) {
    const token = (await server().refresh()).access_token;
    await fetch(`${server().config.googleDriveUrl}/files/${id}`, { method: "DELETE", headers: { Authorization: `Bearer ${token}` } });
  }
});

describe("a Drive copy the program must not touch", () => {
  it.each([
    ["a newer schema", envelope({ lists: {} }, { schema: 2 }), /^Tus datos en Google Drive son de una versión más nueva de Vindle/],
    ["another app", envelope({ lists: {} }, { app: "otra" }), /no es válido\. No se modificó nada\.$/],
    ["no envelope", JSON.stringify({ lists: {} }), /no es válido/],
    ["no schema", JSON.stringify({ app: "vindle", data: {} }), /no es válido/],
    ["content that is not JSON", "{half", SyntaxError],
  ])("%s ends the cycle with a clear text and is never written over", async (_, content, text) => {
    const sync = await loadSync();
    const [id] = await seedDrive({ content });
    await expect(sync.syncCycle(doc({ lists: byId(list("l1", NOW)) }), "win")).rejects.toThrow(text);
    expect(await driveCalls()).toEqual(["GET /drive/v3/files", "GET /drive/v3/files/ID"]);
    expect(await server().driveFiles()).toMatchObject([{ id, content }]);
    await expect(sync.readRemoteData()).rejects.toThrow(text);
  });
});

describe("readRemoteData", () => {
  it("answers null without a file, else every copy merged", async () => {
    const sync = await loadSync();
    expect(await sync.readRemoteData()).toBeNull();
    await seedDrive(
      { content: envelope(doc({ lists: byId(list("a", NOW)) })), modifiedTime: "2026-03-01T10:00:00.000Z" },
      { content: envelope(doc({ notes: byId(makeNote({ id: "n1", updatedAt: NOW })) })), modifiedTime: "2026-03-02T10:00:00.000Z" },
    );
    const remote = await sync.readRemoteData();
    expect(remote && [Object.keys(remote.lists), Object.keys(remote.notes)]).toEqual([["a"], ["n1"]]);
  });
});
