// The view of one list.
import { useStore } from "../../store";
import { PlaceholderView } from "../PlaceholderView";

export function ListView({ id }: { id: string }) {
  const name = useStore((s) => s.data.lists[id]?.name);
  return <PlaceholderView title={name || "Lista"} eyebrow="Lista" text="Los elementos de esta lista van a aparecer acá." />;
}
