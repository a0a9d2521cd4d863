// The frame of a detail view whose content is not in place yet: its header and an empty state.
import { useStore } from "../store";
import { DetailHeader } from "../ui/DetailHeader";
import { EmptyState } from "../ui/EmptyState";

export function PlaceholderView({ title, eyebrow, text }: { title: string; eyebrow?: string; text: string }) {
  return (
    <>
      <DetailHeader title={title} eyebrow={eyebrow} onClose={() => useStore.getState().closeDetail()} />
      <div className="d-body center">
        <EmptyState title={title} text={text} />
      </div>
    </>
  );
}
