// The delayed save of a note's body or title. A change starts (or restarts) a 400 ms quiet period;
// when it ends the field's text is written. The saver owns that one timer: `leave` ends it, and the
// component that owns the saver calls `leave` before the field goes away.
//
// Leaving writes only an edit that is still waiting for its timer. Without one, what is on screen
// may be older than the stored note (a synced change is not shown while the editor has focus), so
// writing it back would undo that change.

/** What the saver reads: the editor (its HTML) or the title field's text. */
export interface TextSource {
  getHTML(): string;
  readonly isDestroyed: boolean;
}

export const SAVE_DELAY_MS = 400;

export class DelayedSaver {
  private timer: ReturnType<typeof setTimeout> | null = null;

  /**
   * @param storedText the note's stored text, or undefined when the note no longer exists
   * @param write      writes the text (the owner's note update)
   * @param onSaving   told true when an edit starts waiting and false once it is written
   */
  constructor(
    private readonly storedText: () => string | undefined,
    private readonly write: (text: string) => void,
    private readonly onSaving: (saving: boolean) => void,
  ) {}

  /** True while an edit waits for its quiet period to end. */
  get pending(): boolean {
    return this.timer !== null;
  }

  /** An edit: the text is written once the field has been quiet for 400 ms. */
  changed(source: TextSource): void {
    // Told once per waiting edit: a keystroke is not a render of the editor's owner.
    if (!this.pending) this.onSaving(true);
    this.cancel();
    this.timer = setTimeout(() => {
      this.timer = null;
      this.writeIfChanged(source);
      this.onSaving(false);
    }, SAVE_DELAY_MS);
  }

  /** The field is going away: a waiting edit is written at once; nothing else is. */
  leave(source: TextSource | null): void {
    if (!this.pending) return;
    this.cancel();
    if (source) this.writeIfChanged(source);
  }

  /** Writes a waiting edit now, while the field stays (the program is about to quit). */
  flush(source: TextSource): void {
    if (!this.pending) return;
    this.leave(source);
    this.onSaving(false);
  }

  private cancel(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }

  private writeIfChanged(source: TextSource): void {
    if (source.isDestroyed) return;
    const stored = this.storedText();
    if (stored === undefined) return;
    const text = source.getHTML();
    if (text !== stored) this.write(text);
  }
}
