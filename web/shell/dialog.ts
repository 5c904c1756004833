// The system file chooser over the main window.
import { invoke } from './ipc';

export interface DialogFilter {
  name: string;
  /** Extensions without the dot; "*" shows every file. */
  extensions: string[];
}

export interface OpenDialogOptions {
  title?: string;
  defaultPath?: string;
  directory?: boolean;
  multiple?: boolean;
  filters?: DialogFilter[];
}

export interface SaveDialogOptions {
  title?: string;
  defaultPath?: string;
  filters?: DialogFilter[];
}

/** The chosen path, the chosen paths with `multiple`, or null when the user cancels. */
export function open(options: OpenDialogOptions & { multiple: true }): Promise<string[] | null>;
export function open(options?: OpenDialogOptions): Promise<string | null>;
export function open(options: OpenDialogOptions = {}): Promise<string | string[] | null> {
  return invoke<string | string[] | null>('dialog:open', { ...options });
}

export const save = (options: SaveDialogOptions = {}) => invoke<string | null>('dialog:save', { ...options });
