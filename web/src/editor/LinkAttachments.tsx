// The editor of a list of linked files (links to documents in a cloud drive; no content is kept):
// one row per file, in order, and a form that adds a link. It never writes the store: every change
// goes to `onChange` as a new array, and the owner writes it. It loads none of the rich-text editor.
import { useRef, useState, type FormEvent } from "react";
import { attachmentFromForm, attachmentSource } from "../data/attachments";
import type { Attachment } from "../data/records";
import { Icon } from "../views/icons/Icon";
import { ProviderLogo } from "../views/icons/Logos";
import { openLink } from "./openLink";

export interface LinkAttachmentsProps {
  files: readonly Attachment[];
  onChange: (files: Attachment[]) => void;
}

/** The "Archivos vinculados" section of a note or an item: its head with the count, and the files. */
export function LinkedFilesSection({ files, onChange, className = "sec" }: LinkAttachmentsProps & { className?: string }) {
  return (
    <section className={className}>
      <div className="sec-h">
        <Icon name="paperclip" size={14} />
        Archivos vinculados
        <span className="count">{files.length}</span>
      </div>
      <LinkAttachments files={files} onChange={onChange} />
    </section>
  );
}

export function LinkAttachments({ files, onChange }: LinkAttachmentsProps) {
  return (
    <>
      <div className="files">
        {files.map((f, i) => (
          // Files have no id and the same link may appear twice: rows are addressed by position.
          <div className="file" key={i}>
            <button type="button" className="fn" title={f.url} onClick={() => f.url && openLink(f.url)}>
              <ProviderLogo provider={f.provider} />
              <span className="fn-txt">
                <b>{f.name}</b>
                <small>{attachmentSource(f)}</small>
              </span>
            </button>
            <button
              type="button"
              className="icon-btn"
              aria-label={"Quitar " + f.name}
              onClick={() => onChange(files.filter((_, j) => j !== i))}
            >
              <Icon name="x" size={15} />
            </button>
          </div>
        ))}
      </div>
      <AddLinkForm onAdd={(file) => onChange([...files, file])} />
    </>
  );
}

function AddLinkForm({ onAdd }: { onAdd: (file: Attachment) => void }) {
  const [open, setOpen] = useState(false);
  const [url, setUrl] = useState("");
  const [name, setName] = useState("");
  const [badName, setBadName] = useState(false);
  const nameInput = useRef<HTMLInputElement>(null);

  if (!open) {
    return (
      <button type="button" className="btn sm add-file" onClick={() => setOpen(true)}>
        <Icon name="paperclip" size={15} />
        Vincular archivo
      </button>
    );
  }

  const submit = (e: FormEvent) => {
    e.preventDefault();
    const draft = attachmentFromForm(url, name);
    if (!draft.ok) {
      // A link whose last piece cannot be decoded needs a typed name; both texts stay.
      if (draft.reason === "badName") {
        setBadName(true);
        nameInput.current?.focus();
      }
      return;
    }
    onAdd(draft.file);
    setUrl("");
    setName("");
    setBadName(false);
    setOpen(false);
  };

  return (
    <form className="add-file-form" onSubmit={submit}>
      <input
        type="text"
        inputMode="url"
        autoFocus
        placeholder="Pegá el enlace del archivo (Drive, OneDrive, Dropbox, iCloud)"
        aria-label="Enlace del archivo"
        value={url}
        onChange={(e) => {
          setUrl(e.target.value);
          setBadName(false);
        }}
      />
      <div className="add-file-row">
        <input
          ref={nameInput}
          type="text"
          placeholder="Nombre (opcional)"
          aria-label="Nombre del archivo"
          aria-invalid={badName || undefined}
          value={name}
          onChange={(e) => {
            setName(e.target.value);
            setBadName(false);
          }}
        />
        <button type="submit" className="btn sm primary" disabled={url.trim() === ""}>
          Vincular
        </button>
        <button
          type="button"
          className="btn sm ghost"
          onClick={() => {
            setBadName(false);
            setOpen(false);
          }}
        >
          Cancelar
        </button>
      </div>
      {badName && (
        <p className="form-err" role="alert">
          No pudimos sacar el nombre del enlace: escribilo en «Nombre».
        </p>
      )}
    </form>
  );
}
