// A range input whose value is handed over when the user lets go of the knob (and at each arrow
// key), while a drag only moves a draft that the page can show. For a setting that resizes or moves
// the very window the slider sits in: applied during the drag, the window slides under the pointer
// and the value runs after it.
import { useEffect, useRef, useState } from "react";
import type { ChangeEvent, RefObject } from "react";

export interface CommittedRange {
  /** The value to draw: the draft while the knob is held away from the committed value. */
  shown: number;
  ref: RefObject<HTMLInputElement>;
  onChange: (e: ChangeEvent<HTMLInputElement>) => void;
}

export function useCommittedRange(value: number, commit: (v: number) => void): CommittedRange {
  const [draft, setDraft] = useState<number | null>(null);
  const ref = useRef<HTMLInputElement>(null);
  const latest = useRef(commit);
  latest.current = commit;

  useEffect(() => {
    const input = ref.current;
    if (!input) return undefined;
    // The native "change" comes once the knob is let go, or with each key that moves it; React's
    // onChange comes with every step of a drag.
    const onCommit = () => {
      setDraft(null);
      latest.current(Number(input.value));
    };
    input.addEventListener("change", onCommit);
    return () => input.removeEventListener("change", onCommit);
  }, []);

  return {
    shown: draft ?? value,
    ref,
    onChange: (e) => {
      const v = Number(e.target.value);
      setDraft(v === value ? null : v);
    },
  };
}
