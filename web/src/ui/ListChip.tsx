// A list's icon on its colour.
import type { CSSProperties } from "react";
import { colorVars } from "../data/constants";
import { Icon } from "../views/icons/Icon";

export interface ListChipProps {
  color?: string | null;
  icon: string;
  size?: number;
  className?: string;
}

export function ListChip({ color, icon, size = 14, className }: ListChipProps) {
  return (
    <span className={className ? `lchip ${className}` : "lchip"} style={colorVars(color) as CSSProperties}>
      <Icon name={icon} size={size} />
    </span>
  );
}
