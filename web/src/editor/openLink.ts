// Opening a link the user clicked (in a note or on a linked file) in the system's browser. Only web,
// mail and telephone addresses leave the program; any other address in a note is ignored.
import { openExternal } from "../bridge";
import { isOpenableAddress } from "../data/links";

export function openLink(url: string): void {
  if (!isOpenableAddress(url)) return;
  openExternal(url).catch((e: unknown) => console.error("[vindle] no se pudo abrir el enlace:", e));
}
