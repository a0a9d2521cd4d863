// The delayed save of a note's body. An editor change starts (or restarts) a 400 ms quiet period;
// when it ends the editor's HTML is written. The saver owns that one timer: `leave` ends it, and
// the component that owns the saver calls `leave` before the editor goes away.
//
// Leaving writes only an edit that is still waiting for its timer. Without one, what is on screen
// may be older than the stored note (a synced change is not shown while the editor has focus), so
// writing it back would undo that change.

/** The part of the editor the saver reads. */
export interface HtmlSource {
  getHTML(): string;
  readonly isDestroyed: boolean;
}

export const BODY_SAVE_DELAY_MS = 400;

export class BodySaver {
  private timer: ReturnType<typeof setTimeout> | null = null;

  /**
   * @param storedHtml the note's stored HTML, or undefined when the note no longer exists
   * @param write      writes the body (the owner's note update)
   * @param onSaving   told true when an edit starts waiting and false once it is written
   */
  constructor(
    private readonly storedHtml: () => string | undefined,
    private readonly write: (html: string) => void,
    private readonly onSaving: (saving: boolean) => void,
  ) {}

  /** True while an edit waits for its quiet period to end. */
  get pending(): boolean {
    return this.timer !== null;
  }

  /** An edit in the editor: the body is written once the editor has been quiet for 400 ms. */
  changed(source: HtmlSource): void {
    this.onSaving(true);
    this.cancel();
    this.timer = setTimeout(() => {
      this.timer = null;
      this.writeIfChanged(source);
      this.onSaving(false);
    }, BODY_SAVE_DELAY_MS);
  }

  /** The editor is going away: a waiting edit is written at once; nothing else is. */
  leave(source: HtmlSource | null): void {
    if (!this.pending) return;
    this.cancel();
    if (source) this.writeIfChanged(source);
  }

  /** Writes a waiting edit now, while the editor stays (the program is about to quit). */
  flush(source: HtmlSource): void {
    if (!this.pending) return;
    this.leave(source);
    this.onSaving(false);
  }

  private cancel(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }

  private writeIfChanged(source: HtmlSource): void {
    if (source.isDestroyed) return;
    const stored = this.storedHtml();
    if (stored === undefined) return;
    const html = source.getHTML();
    if (html !== stored) this.write(html);
  }
}
