// The setup wizard's steps and the label of its main button.
import { SUGGESTED } from "../../data/constants";
import type { SuggestType } from "../../store";

export const SETUP_STEPS: readonly { title: string; desc: string }[] = [
  { title: "¿Dónde querés a Vindle?", desc: "Elegí el monitor, el lado y cómo se comporta el panel. Lo podés cambiar después en Ajustes." },
  { title: "Elegí cómo se ve", desc: "El tema y cuánto se ve el fondo de pantalla a través del vidrio." },
  { title: "Inicio y atajos", desc: "Vindle puede abrirse solo al prender la computadora y tiene atajos para usarlo sin el mouse." },
  {
    title: "Creá tus primeras listas",
    desc: "Son sugerencias: marcá las que quieras crear. Después podés agregar, cambiar o borrar listas cuando quieras.",
  },
];

/** Three steps for a returning user (no suggested lists), else four. */
export function stepCount(returning: boolean): number {
  return returning ? 3 : 4;
}

/** The main button's label on a step. */
export function mainButtonLabel(step: number, returning: boolean, suggest: Record<SuggestType, boolean>): string {
  if (step < stepCount(returning) - 1) return "Siguiente";
  if (returning) return "Empezar a usar Vindle";
  const n = SUGGESTED.filter((t) => suggest[t as SuggestType]).length;
  if (n === 0) return "Empezar sin listas";
  return `Crear ${n} ${n === 1 ? "lista" : "listas"} y empezar`;
}
