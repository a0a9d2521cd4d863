// A shortcut as separate key caps, with the Mac's symbols on a Mac.
import { isMac } from "../bridge";
import { comboKeys } from "./text";

export function Keycaps({ combo, mac = isMac }: { combo: string; mac?: boolean }) {
  return (
    <>
      {comboKeys(combo, mac).map((k, i) => (
        <kbd key={i}>{k}</kbd>
      ))}
    </>
  );
}
