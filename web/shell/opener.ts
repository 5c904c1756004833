// The system's default handler for mailto:, tel:, http: and https: addresses (others are refused).
import { invoke, isDesktopShell } from './ipc';

export const openUrl = (url: string) => invoke<null>('opener:open_url', { url });

/**
 * Opens an address outside the page: in the desktop shell with the system's handler, answering the
 * handler's error when it fails (a new window would reach the same handler through the navigation
 * guard, and fail unseen); in a browser, in a new tab. Null when it opened.
 */
export async function openAddress(url: string): Promise<string | null> {
  if (!isDesktopShell()) {
    window.open(url, '_blank', 'noopener,noreferrer');
    return null;
  }
  try {
    await openUrl(url);
    return null;
  } catch (error) {
    const text = error instanceof Error ? error.message : String(error);
    console.error(`[opener] Failed to open ${url}:`, text);
    return text;
  }
}
