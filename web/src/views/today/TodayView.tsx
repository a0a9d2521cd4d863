// The Today dashboard: greeting and date, summary chips, the agenda with its "now" line, what is
// due today or overdue, the routines, and the quick add. The sets are worked out once per change
// of the data document (todaySets.ts); rows are memoised per record, so an edit redraws the rows it
// touched and the counts, and long sets draw their rows as the user scrolls to them (ItemRows).
// Greeting, date and the "now" minute are taken at render time.
import { useMemo } from "react";
import { dayKey } from "../../data/dates";
import { loggedOn } from "../../data/routine";
import { useStore } from "../../store";
import { DetailHeader } from "../../ui/DetailHeader";
import { EmptyState } from "../../ui/EmptyState";
import { Icon } from "../icons/Icon";
import { ItemRows } from "../items/ItemRows";
import { Section } from "../items/Section";
import { QuickAdd } from "./QuickAdd";
import { TodayAgenda } from "./TodayAgenda";
import { cobrosText, firstName, greeting, longDate, meetingsText, pendingText, todaySets } from "./todaySets";
import type { TodaySets } from "./todaySets";

function Summary({ sets }: { sets: TodaySets }) {
  return (
    <div className="sum">
      <span className="chip acc">
        <Icon name="listTodo" size={12} />
        {pendingText(sets.todo.length)}
      </span>
      <span className="chip">
        <Icon name="video" size={12} />
        {meetingsText(sets.meetings)}
      </span>
      {sets.cobros > 0 && (
        <span className="chip today">
          <Icon name="receipt" size={12} />
          {cobrosText(sets.cobros)}
        </span>
      )}
    </div>
  );
}

function Header() {
  const name = useStore((s) => firstName(s.account, s.localOnly));
  const now = new Date();
  const hello = greeting(now.getHours());
  return (
    <DetailHeader
      title={<span className="greet">{name ? `${hello}, ${name}` : hello}</span>}
      eyebrow={longDate(now)}
      onClose={() => useStore.getState().closeDetail()}
    />
  );
}

export function TodayView() {
  const data = useStore((s) => s.data);
  const index = useStore((s) => s.index);
  const now = new Date();
  const today = dayKey(now);
  const sets = useMemo(() => todaySets(index, data, today), [index, data, today]);
  const logged = useMemo(() => sets.routines.filter((it) => loggedOn(it, today)).length, [sets.routines, today]);

  return (
    <>
      <Header />
      <div className="d-body">
        <Summary sets={sets} />
        <Section title="Agenda" icon="clock">
          {sets.agenda.length === 0 ? (
            <EmptyState title="Nada agendado para hoy" text="Las reuniones, recordatorios y comidas con hora aparecen acá." />
          ) : (
            <TodayAgenda agenda={sets.agenda} now={now} />
          )}
        </Section>
        <Section title="Para hoy" icon="listTodo" count={sets.todo.length}>
          {sets.todo.length === 0 ? (
            <EmptyState title="Todo al día" text="No tenés tareas pendientes para hoy." />
          ) : (
            <ItemRows items={sets.todo} showList />
          )}
        </Section>
        {sets.routines.length > 0 && (
          <Section title="Rutinas" icon="repeat" count={`${logged}/${sets.routines.length}`}>
            <ItemRows items={sets.routines} />
          </Section>
        )}
      </div>
      <QuickAdd />
    </>
  );
}
