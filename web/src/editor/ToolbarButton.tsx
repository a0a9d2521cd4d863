// One button of the formatting bar: an icon with its label as accessible name and tooltip, pressed
// while its format is active. Pressing the mouse on it leaves the focus (and selection) in the editor.
import { Icon } from "../views/icons/Icon";

export interface ToolbarButtonProps {
  label: string;
  icon: string;
  active: boolean;
  onPress: () => void;
  className?: string;
}

export function ToolbarButton({ label, icon, active, onPress, className }: ToolbarButtonProps) {
  return (
    <button
      type="button"
      className={className}
      aria-label={label}
      title={label}
      aria-pressed={active}
      onMouseDown={keepEditorFocus}
      onClick={onPress}
    >
      <Icon name={icon} size={17} />
    </button>
  );
}

/** A mouse-down handler for controls that act on the editor without taking its focus. */
export function keepEditorFocus(e: { preventDefault(): void }): void {
  e.preventDefault();
}
