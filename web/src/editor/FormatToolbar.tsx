// The formatting bar above a note: toggles for headings, marks and lists, the link form and a row
// of further block formats. Every command runs as a chain that first gives the editor back its
// focus. The bar re-renders from a selection of the editor's state, not on every keystroke.
import type { ChainedCommands, Editor } from "@tiptap/core";
import { useEditorState } from "@tiptap/react";
import { Fragment, useState } from "react";
import { withWebScheme } from "../data/links";
import { Icon } from "../views/icons/Icon";
import { LinkForm } from "./LinkForm";
import { keepEditorFocus, ToolbarButton } from "./ToolbarButton";

interface Format {
  label: string;
  icon: string;
  className?: string;
  active: (editor: Editor) => boolean;
  apply: (chain: ChainedCommands) => ChainedCommands;
}

// Groups of toggles, separated in the bar; the link and "more" buttons close the bar.
const FORMAT_GROUPS: readonly (readonly Format[])[] = [
  [
    { label: "Título", icon: "h1", active: (e) => e.isActive("heading", { level: 2 }), apply: (c) => c.toggleHeading({ level: 2 }) },
    { label: "Subtítulo", icon: "h2", active: (e) => e.isActive("heading", { level: 3 }), apply: (c) => c.toggleHeading({ level: 3 }) },
  ],
  [
    { label: "Negrita", icon: "bold", active: (e) => e.isActive("bold"), apply: (c) => c.toggleBold() },
    { label: "Cursiva", icon: "italic", active: (e) => e.isActive("italic"), apply: (c) => c.toggleItalic() },
    { label: "Subrayado", icon: "underline", active: (e) => e.isActive("underline"), apply: (c) => c.toggleUnderline() },
    { label: "Tachado", icon: "strike", active: (e) => e.isActive("strike"), apply: (c) => c.toggleStrike() },
    { label: "Resaltar", icon: "highlighter", className: "hl", active: (e) => e.isActive("highlight"), apply: (c) => c.toggleHighlight() },
  ],
  [
    { label: "Lista con viñetas", icon: "list", active: (e) => e.isActive("bulletList"), apply: (c) => c.toggleBulletList() },
    { label: "Lista numerada", icon: "listOrdered", active: (e) => e.isActive("orderedList"), apply: (c) => c.toggleOrderedList() },
    { label: "Lista de tareas", icon: "squareCheck", active: (e) => e.isActive("taskList"), apply: (c) => c.toggleTaskList() },
  ],
];

const MORE_FORMATS: readonly { icon: string; text: string; apply: (chain: ChainedCommands) => ChainedCommands }[] = [
  { icon: "quote", text: "Cita", apply: (c) => c.toggleBlockquote() },
  { icon: "code", text: "Bloque de código", apply: (c) => c.toggleCodeBlock() },
  { icon: "minus", text: "Línea divisoria", apply: (c) => c.setHorizontalRule() },
  { icon: "x", text: "Quitar formato", apply: (c) => c.unsetAllMarks().clearNodes() },
];

function run(editor: Editor, apply: (chain: ChainedCommands) => ChainedCommands): void {
  apply(editor.chain().focus()).run();
}

/** Links the selection (widened to the link under the cursor) to the text, or unlinks on empty text. */
export function applyLink(editor: Editor, text: string): void {
  const href = text.trim();
  if (href === "") run(editor, (c) => c.unsetLink());
  else run(editor, (c) => c.extendMarkRange("link").setLink({ href: withWebScheme(href) }));
}

export function FormatToolbar({ editor }: { editor: Editor }) {
  const [linkText, setLinkText] = useState<string | null>(null);
  const [moreOpen, setMoreOpen] = useState(false);
  const active = useEditorState({
    editor,
    selector: ({ editor: e }) => ({ formats: FORMAT_GROUPS.map((g) => g.map((f) => f.active(e))), link: e.isActive("link") }),
  });

  const closeLinkForm = () => {
    setLinkText(null);
    editor.commands.focus();
  };

  return (
    <>
      <div className="toolbar" role="toolbar" aria-label="Formato de texto">
        {FORMAT_GROUPS.map((group, gi) => (
          <Fragment key={gi}>
            {gi > 0 && <span className="tb-sep" />}
            {group.map((f, fi) => (
              <ToolbarButton
                key={f.label}
                label={f.label}
                icon={f.icon}
                className={f.className}
                active={active.formats[gi][fi]}
                onPress={() => run(editor, f.apply)}
              />
            ))}
          </Fragment>
        ))}
        <span className="tb-sep" />
        <ToolbarButton
          label="Enlace"
          icon="link"
          active={active.link}
          onPress={() => setLinkText(editor.getAttributes("link").href ?? "")}
        />
        <ToolbarButton label="Más formatos" icon="more" active={moreOpen} onPress={() => setMoreOpen((o) => !o)} />
      </div>
      {linkText !== null && (
        <LinkForm
          text={linkText}
          onText={setLinkText}
          onApply={() => {
            applyLink(editor, linkText);
            setLinkText(null);
          }}
          onCancel={closeLinkForm}
        />
      )}
      {moreOpen && (
        <div className="more-row">
          {MORE_FORMATS.map((m) => (
            <button
              key={m.text}
              type="button"
              className="btn sm"
              onMouseDown={keepEditorFocus}
              onClick={() => {
                run(editor, m.apply);
                setMoreOpen(false);
              }}
            >
              <Icon name={m.icon} size={15} />
              {m.text}
            </button>
          ))}
        </div>
      )}
    </>
  );
}
