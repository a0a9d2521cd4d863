// The item sheet's property list: the rows that the item's list type shows (sheetFields.ts), each
// writing its field at once through the owner's update.
import { Fragment } from "react";
import type { ReactNode } from "react";
import { ECON_CATS, MEALS, REMIND, REPEAT, STATUS } from "../../data/constants";
import type { List, Item } from "../../data/records";
import { DateField } from "../../ui/dateField/DateField";
import { TimeField } from "../../ui/dateField/TimeField";
import { Segmented } from "../../ui/Segmented";
import type { SegmentedOption } from "../../ui/Segmented";
import { goalFromInput, NUDGE_CHOICES, peopleFromInput, sheetRows } from "./sheetFields";
import type { PropKey } from "./sheetFields";
import { AmountField } from "./AmountField";
import { PropRow, SelectField } from "./SheetControls";
import { WeekStrip } from "./WeekStrip";

type Update = (patch: Partial<Item>) => void;

const STATUS_OPTIONS = STATUS.map(([v, l]) => ({ v, l }));
const PRIO_OPTIONS: SegmentedOption<number>[] = [
  { v: 0, l: "Baja" },
  { v: 1, l: "Media" },
  { v: 2, l: "Alta" },
  { v: 3, l: "Urgente" },
];
const KIND_OPTIONS: SegmentedOption<Item["kind"]>[] = [
  { v: "in", l: "Ingreso" },
  { v: "out", l: "Gasto" },
];
const MEAL_OPTIONS = MEALS.map((m) => ({ v: m, l: m }));
const CAT_OPTIONS = [["", "Sin categoría"] as const, ...ECON_CATS];

function row(key: PropKey, it: Item, list: List, update: Update): ReactNode {
  switch (key) {
    case "status":
      return (
        <PropRow icon="layers" label="Estado">
          <Segmented label="Estado" options={STATUS_OPTIONS} value={it.status}
            onChange={(status) => update({ status, done: status === "done" })} />
        </PropRow>
      );
    case "due":
      return (
        <PropRow icon="calendar" label="Fecha">
          <DateField label="Fecha" value={it.due} onChange={(due) => update({ due })} />
        </PropRow>
      );
    case "time":
      return (
        <PropRow icon="clock" label="Hora">
          <TimeField label="Hora" value={it.time} onChange={(time) => update({ time })} />
        </PropRow>
      );
    case "prio":
      return (
        <PropRow icon="flag" label="Prioridad">
          <Segmented label="Prioridad" options={PRIO_OPTIONS} value={it.prio} onChange={(prio) => update({ prio })} />
        </PropRow>
      );
    case "amount":
      return (
        <PropRow icon="wallet" label="Monto">
          <AmountField label="Monto" value={it.amount} onChange={(amount) => update({ amount })} />
        </PropRow>
      );
    case "client":
      return (
        <PropRow icon="user" label="Cliente">
          <input type="text" placeholder="Nombre del cliente" aria-label="Cliente" value={it.client}
            onChange={(e) => update({ client: e.target.value })} />
        </PropRow>
      );
    case "kind":
      return (
        <PropRow icon="arrowUpRight" label="Tipo">
          <Segmented label="Tipo" options={KIND_OPTIONS} value={it.kind} onChange={(kind) => update({ kind })} />
        </PropRow>
      );
    case "cat":
      return (
        <PropRow icon="tag" label="Categoría">
          <SelectField label="Categoría" value={it.cat} options={CAT_OPTIONS} onChange={(cat) => update({ cat })} />
        </PropRow>
      );
    case "link":
      return (
        <PropRow icon="video" label="Enlace">
          <input type="url" placeholder="Pegá el enlace de la llamada" aria-label="Enlace" value={it.link}
            onChange={(e) => update({ link: e.target.value })} />
        </PropRow>
      );
    case "people":
      return (
        <PropRow icon="users" label="Participantes">
          <input type="number" min={0} aria-label="Participantes" value={it.people || ""}
            onChange={(e) => update({ people: peopleFromInput(e.target.value) })} />
        </PropRow>
      );
    case "meal":
      return (
        <PropRow icon="utensils" label="Comida">
          <Segmented label="Comida" options={MEAL_OPTIONS} value={it.meal} onChange={(meal) => update({ meal })} />
        </PropRow>
      );
    case "remind":
      return (
        <PropRow icon="bell" label="Aviso">
          <SelectField label="Aviso" value={it.remind} options={REMIND} onChange={(remind) => update({ remind })} />
        </PropRow>
      );
    case "repeat":
      return (
        <PropRow icon="repeat" label="Repetir">
          <SelectField label="Repetir" value={it.repeat} options={REPEAT} onChange={(repeat) => update({ repeat })} />
        </PropRow>
      );
    case "goal":
      return (
        <PropRow icon="target" label="Meta por día">
          <div className="goal-row">
            <input type="number" min={1} max={500} className="goal" aria-label="Meta por día" value={it.goal || 1}
              onChange={(e) => update({ goal: goalFromInput(e.target.value) })} />
            <input type="text" placeholder="vasos, páginas, min…" aria-label="Unidad" value={it.unit ?? ""}
              onChange={(e) => update({ unit: e.target.value })} />
          </div>
        </PropRow>
      );
    case "nudge":
      return (
        <PropRow icon="bell" label="Aviso">
          <SelectField label="Aviso" value={String(it.nudge ?? 0)} options={NUDGE_CHOICES}
            onChange={(v) => update({ nudge: Number(v) })} />
        </PropRow>
      );
    case "week":
      return (
        <PropRow icon="flame" label="Esta semana">
          <WeekStrip it={it} color={list.color} />
        </PropRow>
      );
  }
}

export function PropRows({ it, list, update }: { it: Item; list: List; update: Update }) {
  return (
    <dl className="props">
      {sheetRows(list.type).map((key) => (
        <Fragment key={key}>{row(key, it, list, update)}</Fragment>
      ))}
    </dl>
  );
}
