// Application information.
import { invoke } from './ipc';

export const getName = () => invoke<string>('app:name');
export const getVersion = () => invoke<string>('app:version');
