// Writes an edited document one text at a time. While a write runs, newer texts replace each other
// and only the latest is written next, so the file and the settings field always end with the last
// text the user typed, never with an older write finishing late. Each text is saved to the settings
// only after its own write succeeded; a failed write leaves the file as it was.

export interface DocumentWriterHooks {
  write: (text: string) => Promise<string>;
  /** After a successful write, in the order the writes ran. */
  saved: (written: string) => void;
  /** After a failed write, with the label the text was handed in with. */
  failed: (error: unknown, label: string) => void;
}

export interface DocumentWriter {
  change: (text: string, failureLabel: string) => void;
  /** Settles once nothing is being written or waiting. */
  idle: () => Promise<void>;
}

export function createDocumentWriter({ write, saved, failed }: DocumentWriterHooks): DocumentWriter {
  let pending: { text: string; label: string } | null = null;
  let running: Promise<void> | null = null;

  async function drain() {
    while (pending) {
      const { text, label } = pending;
      pending = null;
      try {
        saved(await write(text));
      } catch (error) {
        failed(error, label);
      }
    }
  }

  function start() {
    if (running || !pending) return;
    running = drain().finally(() => {
      running = null;
      start();
    });
  }

  return {
    change(text, label) {
      pending = { text, label };
      start();
    },
    async idle() {
      while (running) await running;
    },
  };
}
