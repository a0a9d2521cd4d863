// The search palette drawn inside the panel (a plain browser has no popup window). Its rows are
// built when it opens and again whenever the data changes while it is open; choosing a row closes
// the palette first and then runs the row (Enter with nothing to choose only closes it). Escape is
// the panel's key rule, which closes the palette.
import { useMemo } from "react";
import { useStore } from "../../store";
import { openPaletteSource, paletteMatches } from "../../ui/palette";
import { highlighted } from "../../ui/paletteKeys";
import { PaletteBox } from "../palette/PaletteBox";

function OpenPalette({ q, i }: { q: string; i: number }) {
  const data = useStore((s) => s.data);
  // The rows read the store once, and again only when the document changes.
  const source = useMemo(() => openPaletteSource(), [data]);
  const rows = useMemo(() => paletteMatches(source, q), [source, q]);
  const current = highlighted(i, rows.length);
  const st = () => useStore.getState();
  const choose = (key: string) => {
    const row = rows.find((r) => r.key === key);
    st().closePalette();
    row?.run();
  };
  return (
    <>
      <div className="scrim clear" onClick={() => st().closePalette()} />
      <PaletteBox className="anim" rows={rows} query={q} current={current} autoFocus onChoose={choose}
        onChooseNothing={() => st().closePalette()}
        onQuery={(text) => st().setPaletteQuery(text)} onSelect={(index) => st().setPaletteIndex(index)} />
    </>
  );
}

export function SearchPalette() {
  const palette = useStore((s) => s.palette);
  return palette ? <OpenPalette q={palette.q} i={palette.i} /> : null;
}
