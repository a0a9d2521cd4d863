// Inside the program the palette and the account and add menus of a collapsed panel open in the
// popup window. The popup window's module registers how to open them here, and whether the popup
// is open; until it has, the panel opens them in place and the popup counts as closed.
export interface PopupOpeners {
  palette: (() => void) | null;
  menu: ((type: string, el: Element) => void) | null;
}

export const popupOpeners: PopupOpeners = { palette: null, menu: null };

export const popupState: { isOpen: () => boolean } = { isOpen: () => false };
