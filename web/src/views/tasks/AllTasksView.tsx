// Every task-like item of every list, grouped by list under the view's own filter chips. Rows open
// their item in its list's view; this view has no sheet of its own. A long group draws its rows as
// they are scrolled to (ItemRows).
import { useMemo } from "react";
import { dayKey } from "../../data/dates";
import { useStore } from "../../store";
import { DetailHeader } from "../../ui/DetailHeader";
import { EmptyState } from "../../ui/EmptyState";
import { ListChip } from "../../ui/ListChip";
import { ItemRows } from "../items/ItemRows";
import { FilterChips } from "../items/FilterChips";
import { Section } from "../items/Section";
import { TASK_FILTERS, taskGroups } from "./taskGroups";

export function AllTasksView() {
  const data = useStore((s) => s.data);
  const index = useStore((s) => s.index);
  const filter = useStore((s) => s.taskFilter);
  const today = dayKey();
  const groups = useMemo(() => taskGroups(index, data, filter, today), [index, data, filter, today]);

  return (
    <>
      <DetailHeader title="Todas las tareas" eyebrow="De todas tus listas" onClose={() => useStore.getState().closeDetail()} />
      <div className="d-body">
        <FilterChips label="Filtro" options={TASK_FILTERS} value={filter} onChange={(k) => useStore.getState().setTaskFilter(k)} />
        {groups.length === 0 ? (
          <EmptyState title="Nada por acá" text="No hay tareas con este filtro." />
        ) : (
          groups.map((g) => (
            <Section key={g.list.id} title={g.list.name} lead={<ListChip color={g.list.color} icon={g.list.icon} size={12} />} count={g.items.length}>
              <ItemRows items={g.items} />
            </Section>
          ))
        )}
      </div>
    </>
  );
}
