// The icon table: 100 named 24-unit outline drawings, stored as the inner markup of an SVG whose
// stroke and size the `Icon` component supplies. Most shapes come from the Lucide set (ISC, see
// LICENSES/lucide.txt); the rows that the program fixes itself are written out below.
import {
  ArrowDownLeft, ArrowLeft, ArrowUpRight, Battery, Bell, Bold, Book, Briefcase, Calendar, ChartPie,
  ChevronDown, ChevronLeft, ChevronRight, ChevronUp, Cloud, CloudCheck, Code, Coffee, Copy, Download,
  Dumbbell, ExternalLink, Eye, File, FileText, Flag, Flame, Folder, Gift, Globe, GraduationCap,
  Heading1, Heading2, Heart, Highlighter, History, Image, Inbox, Info, Italic, Keyboard, Laptop,
  Layers, LayoutGrid, Link, List, ListOrdered, ListTodo, LogOut, MapPin, Minus, Monitor, Moon, Music,
  Palette, PanelLeftOpen, Paperclip, Pause, Pencil, Pill, Pin, Plane, Play, Power, Quote, Receipt,
  RefreshCw, Repeat, Search, Settings, Sheet, Shield, ShoppingCart, Sparkles, SquareCheck,
  Strikethrough, Sun, Tag, Target, Trash2, Type, Underline, User, Users, Utensils, Video, Volume2,
  Wallet, Wifi, Zap,
} from "lucide";

type IconNode = [tag: string, attrs: Record<string, string | number | undefined>][];

function escapeAttr(v: string): string {
  return v.replace(/&/g, "&amp;").replace(/"/g, "&quot;").replace(/</g, "&lt;");
}

/** Serialises a Lucide node list into SVG child markup. */
export function nodeMarkup(node: IconNode): string {
  return node
    .map(([tag, attrs]) => {
      const a = Object.entries(attrs)
        .filter(([, v]) => v !== undefined)
        .map(([k, v]) => ` ${k}="${escapeAttr(String(v))}"`)
        .join("");
      return `<${tag}${a}/>`;
    })
    .join("");
}

const grip = [9, 15]
  .flatMap((x) => [5, 12, 19].map((y) => `<circle cx="${x}" cy="${y}" r="1"/>`))
  .join("");

const fixed: Record<string, string> = {
  plus: '<path d="M5 12h14"/><path d="M12 5v14"/>',
  x: '<path d="M18 6 6 18"/><path d="m6 6 12 12"/>',
  check: '<path d="M20 6 9 17l-5-5"/>',
  home: '<path d="m3 9 9-7 9 7v11a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2z"/><path d="M9 22V12h6v10"/>',
  clock: '<circle cx="12" cy="12" r="10"/><path d="M12 6v6l4 2"/>',
  panelClose: '<rect width="18" height="18" x="3" y="3" rx="2"/><path d="M9 3v18"/><path d="m16 15-3-3 3-3"/>',
  kanban: '<rect width="18" height="18" x="3" y="3" rx="2"/><path d="M8 7v7"/><path d="M12 7v4"/><path d="M16 7v9"/>',
  more: '<circle cx="12" cy="12" r="1"/><circle cx="19" cy="12" r="1"/><circle cx="5" cy="12" r="1"/>',
  grip,
  star: '<polygon points="12 2 15.09 8.26 22 9.27 17 14.14 18.18 21.02 12 17.77 5.82 21.02 7 14.14 2 9.27 8.91 8.26 12 2"/>',
};

const drawn: [string, IconNode][] = [
  ["search", Search], ["minus", Minus], ["settings", Settings], ["fileText", FileText], ["file", File],
  ["sheet", Sheet], ["image", Image], ["listTodo", ListTodo], ["calendar", Calendar], ["bell", Bell],
  ["users", Users], ["user", User], ["repeat", Repeat], ["utensils", Utensils], ["briefcase", Briefcase],
  ["receipt", Receipt], ["wallet", Wallet], ["sparkles", Sparkles], ["video", Video], ["heart", Heart],
  ["dumbbell", Dumbbell], ["book", Book], ["cart", ShoppingCart], ["plane", Plane], ["coffee", Coffee],
  ["gift", Gift], ["target", Target], ["pill", Pill], ["flag", Flag], ["folder", Folder], ["zap", Zap],
  ["music", Music], ["gradCap", GraduationCap], ["pieChart", ChartPie], ["mapPin", MapPin], ["tag", Tag],
  ["sun", Sun], ["moon", Moon], ["monitor", Monitor], ["laptop", Laptop], ["panelOpen", PanelLeftOpen],
  ["chevronRight", ChevronRight], ["chevronLeft", ChevronLeft], ["chevronDown", ChevronDown],
  ["chevronUp", ChevronUp], ["arrowLeft", ArrowLeft], ["arrowUpRight", ArrowUpRight],
  ["arrowDownLeft", ArrowDownLeft], ["pin", Pin], ["cloud", Cloud], ["cloudCheck", CloudCheck],
  ["refresh", RefreshCw], ["logOut", LogOut], ["bold", Bold], ["italic", Italic], ["underline", Underline],
  ["strike", Strikethrough], ["h1", Heading1], ["h2", Heading2], ["list", List], ["listOrdered", ListOrdered],
  ["squareCheck", SquareCheck], ["quote", Quote], ["code", Code], ["highlighter", Highlighter],
  ["link", Link], ["paperclip", Paperclip], ["trash", Trash2], ["keyboard", Keyboard], ["power", Power],
  ["palette", Palette], ["history", History], ["download", Download], ["info", Info], ["flame", Flame],
  ["wifi", Wifi], ["volume", Volume2], ["battery", Battery], ["grid", LayoutGrid], ["globe", Globe],
  ["eye", Eye], ["pencil", Pencil], ["pause", Pause], ["play", Play], ["shield", Shield], ["type", Type],
  ["copy", Copy], ["extLink", ExternalLink], ["layers", Layers], ["inbox", Inbox],
];

/** The icon names in table order. */
export const ICON_NAMES = [
  "home", "search", "plus", "minus", "settings", "fileText", "file", "sheet", "image", "listTodo",
  "calendar", "bell", "users", "user", "repeat", "utensils", "briefcase", "receipt", "wallet", "sparkles",
  "video", "heart", "dumbbell", "book", "cart", "plane", "coffee", "gift", "target", "pill", "star",
  "flag", "folder", "zap", "music", "gradCap", "pieChart", "mapPin", "tag", "sun", "moon", "monitor",
  "laptop", "panelClose", "panelOpen", "chevronRight", "chevronLeft", "chevronDown", "chevronUp",
  "arrowLeft", "arrowUpRight", "arrowDownLeft", "x", "check", "pin", "cloud", "cloudCheck", "refresh",
  "logOut", "bold", "italic", "underline", "strike", "h1", "h2", "list", "listOrdered", "squareCheck",
  "quote", "code", "highlighter", "link", "paperclip", "clock", "more", "trash", "kanban", "keyboard",
  "power", "palette", "history", "download", "info", "flame", "wifi", "volume", "battery", "grid",
  "globe", "eye", "pencil", "pause", "play", "shield", "type", "copy", "extLink", "layers", "inbox",
  "grip",
] as const;

export type IconName = (typeof ICON_NAMES)[number];

const byName = new Map<string, string>(Object.entries(fixed));
for (const [name, node] of drawn) byName.set(name, nodeMarkup(node as IconNode));

/** Icon name → inner SVG markup, in table order. */
export const ICONS: Readonly<Record<IconName, string>> = Object.freeze(
  Object.fromEntries(ICON_NAMES.map((n) => [n, byName.get(n) ?? ""])) as Record<IconName, string>,
);

/** Markup for a name, or the empty text for a name outside the table (inherited keys included). */
export function iconMarkup(name: string): string {
  return Object.prototype.hasOwnProperty.call(ICONS, name) ? ICONS[name as IconName] : "";
}

/** Address of the application icon image. */
export const APP_ICON = "/vindle-icon.png";
