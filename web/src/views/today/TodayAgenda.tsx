// The day's agenda: entries by time in their list's colour, dimmed once past, with one line that
// marks the current minute among them. The minute is read when the view renders (there is no
// clock here: the view renders again after any change of the data).
import type { CSSProperties } from "react";
import { colorVars } from "../../data/constants";
import { timeToMinutes } from "../../data/dates";
import type { Item } from "../../data/records";
import { selectList, useStore } from "../../store";
import { clockText, nowLineAt } from "./todaySets";

function NowLine({ time }: { time: string | null }) {
  return (
    <div className="nowline">
      <span>{time === null ? "Ahora" : "Ahora · " + time}</span>
      <i />
    </div>
  );
}

function AgendaEntry({ it, past }: { it: Item; past: boolean }) {
  const list = useStore((s) => selectList(s, it.listId));
  const sub = (list?.name ?? "") + (it.link ? " · Videollamada" : "") + (it.meal ? " · " + it.meal : "");
  return (
    <button
      type="button"
      className={past ? "ag past" : "ag"}
      style={colorVars(list?.color) as CSSProperties}
      onClick={() => useStore.getState().openItem(it.listId, it.id)}
    >
      <time>{it.time}</time>
      <span className="bul" />
      <span>
        <b>{it.title}</b>
        <small>{sub}</small>
      </span>
    </button>
  );
}

export function TodayAgenda({ agenda, now }: { agenda: readonly Item[]; now: Date }) {
  const p = now.getHours() * 60 + now.getMinutes();
  const at = nowLineAt(agenda, p);
  return (
    <div className="agenda">
      {agenda.map((it, i) => (
        <AgendaRow key={it.id} it={it} past={timeToMinutes(it.time) < p} line={i === at ? clockText(now) : null} />
      ))}
      {at === -1 && <NowLine time={null} />}
    </div>
  );
}

function AgendaRow({ it, past, line }: { it: Item; past: boolean; line: string | null }) {
  return (
    <>
      {line !== null && <NowLine time={line} />}
      <AgendaEntry it={it} past={past} />
    </>
  );
}
