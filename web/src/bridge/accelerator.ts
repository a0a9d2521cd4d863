// Shortcut texts of the panel ("Ctrl+Alt+T") to the accelerator texts of the global-shortcut
// service ("CommandOrControl+Alt+T").

export function toAccelerator(combo: string): string {
  return combo
    .split("+")
    .map((part) => (part === "Ctrl" ? "CommandOrControl" : part === "\\" ? "Backslash" : part))
    .join("+");
}
