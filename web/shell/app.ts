// Application information.
import { invoke } from './ipc';

export const getName = () => invoke<string>('app:name');
export const getVersion = () => invoke<string>('app:version');

/** The machine architecture as the program reports it ("x86_64", "aarch64", …). */
export const getDesktopArch = () => invoke<string>('get_desktop_arch');

/** Asks the program to exit (code 0) through its normal exit path. */
export const quitApplication = () => invoke<null>('quit_application');
