import { describe, expect, it } from "vitest";
import type { ListType } from "../../data/constants";
import type { ListModal } from "../../store";
import { makeStore } from "../../store/testing";
import { makeList } from "../testing/fixtures";
import { namePatch, saveListModal, suggestedTypes, suggestionPatch, typePatch } from "./listModalRules";

const fresh: ListModal = { type: "list", name: "", ltype: "personalizada", icon: "sparkles", color: "gris", folderId: null, autoName: true };

/** Applies the edits one after the other, as the modal merges its patches. */
function edit(start: ListModal, ...steps: ((m: ListModal) => Partial<ListModal>)[]): ListModal {
  return steps.reduce<ListModal>((m, step) => ({ ...m, ...step(m) }), start);
}
const type = (t: ListType) => (m: ListModal) => typePatch(m, t);
const typed = (name: string) => () => namePatch(name);
const icon = (name: string) => () => ({ icon: name, iconSet: true });
const color = (key: string) => () => ({ color: key, colorSet: true });
const suggestion = (t: ListType) => () => suggestionPatch(t);

describe("list modal: name, type, icon and colour", () => {
  it.each([
    ["a type fills in its name, icon and colour", [type("tareas")], { name: "Tareas", ltype: "tareas", icon: "listTodo", color: "violeta", autoName: true }],
    ["the free type empties the name again", [type("tareas"), type("personalizada")], { name: "", icon: "sparkles", color: "gris", autoName: true }],
    ["a typed name stays through any number of types", [typed("Facultad"), type("tareas"), type("rutinas"), type("cobros")],
      { name: "Facultad", ltype: "cobros", icon: "receipt", autoName: false }],
    ["a cleared name follows the type again", [typed("Facultad"), type("tareas"), typed(""), type("rutinas")],
      { name: "Rutinas", autoName: true }],
    ["a hand-picked icon and colour survive the grid", [icon("plane"), color("rojo"), type("reuniones")],
      { ltype: "reuniones", icon: "plane", color: "rojo", name: "Reuniones" }],
    ["a suggestion overrides the hand-picked icon, colour and name", [typed("Viaje"), icon("plane"), color("rojo"), suggestion("economia")],
      { ltype: "economia", name: "Economía", icon: "wallet", color: "rosa", autoName: true }],
  ])("%s", (_case, steps, want) => {
    expect(edit(fresh, ...steps)).toMatchObject(want);
  });

  it("an edited list keeps its icon and colour whatever type is chosen", () => {
    const editing: ListModal = { type: "list", editId: "l1", name: "Casa", ltype: "tareas", icon: "home", color: "verde", folderId: null, iconSet: true, colorSet: true };
    expect(edit(editing, type("rutinas"))).toMatchObject({ name: "Casa", ltype: "rutinas", icon: "home", color: "verde" });
  });
});

describe("list modal: suggestions", () => {
  it("offers the suggested types that no active list has, in order, until none is left", () => {
    expect(suggestedTypes([])).toEqual(["tareas", "recordatorios", "reuniones", "rutinas", "alimentacion", "trabajos", "cobros", "economia"]);
    expect(suggestedTypes([makeList({ id: "a", type: "reuniones" }), makeList({ id: "b", type: "tareas" })]))
      .toEqual(["recordatorios", "rutinas", "alimentacion", "trabajos", "cobros", "economia"]);
    const all = suggestedTypes([]).map((t, i) => makeList({ id: `l${i}`, type: t }));
    expect(suggestedTypes(all)).toEqual([]);
  });
});

describe("list modal: saving", () => {
  it("creates the list with the trimmed name, shows it and says so", () => {
    const { s } = makeStore();
    s().openModal({ ...fresh, name: "  Viaje  ", ltype: "tareas", icon: "plane", color: "azul", folderId: "f1" });
    saveListModal(s().modal as ListModal, s());
    const list = s().index.activeLists[0];
    expect(list).toMatchObject({ name: "Viaje", type: "tareas", icon: "plane", color: "azul", folderId: "f1" });
    expect(s()).toMatchObject({ modal: null, view: `list:${list.id}`, taskOpen: null });
    expect(s().toasts[0]).toMatchObject({ title: "Lista «Viaje» creada", body: "Ya aparece en tu panel en todos tus equipos." });
  });

  it("updates an edited list", () => {
    const { s, seed } = makeStore();
    seed({ data: { folders: {}, lists: { l1: makeList({ id: "l1", name: "Casa" }) }, items: {}, notes: {} } });
    s().openModal({ type: "list", editId: "l1", name: "Hogar", ltype: "rutinas", icon: "home", color: "verde", folderId: null });
    saveListModal(s().modal as ListModal, s());
    expect(s().data.lists.l1).toMatchObject({ name: "Hogar", type: "rutinas", icon: "home", color: "verde" });
    expect(s().modal).toBeNull();
    expect(s().toasts[0].title).toBe("Lista actualizada");
  });

  it("does nothing with a blank name", () => {
    const { s } = makeStore();
    s().openModal({ ...fresh, name: "   " });
    saveListModal(s().modal as ListModal, s());
    expect(s().index.activeLists).toHaveLength(0);
    expect(s().modal).not.toBeNull();
  });
});
