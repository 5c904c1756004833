// The main window.
import { invoke } from './ipc';

/** Keeps the main window above the others, or lets it go back among them. */
export const setAlwaysOnTop = (alwaysOnTop: boolean) => invoke<void>('set_always_on_top', { alwaysOnTop });
