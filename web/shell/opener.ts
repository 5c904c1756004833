// The system's default handler for mailto:, tel:, http: and https: addresses (others are refused).
import { invoke } from './ipc';

export const openUrl = (url: string) => invoke<null>('opener:open_url', { url });
