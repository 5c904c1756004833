import { isDesktopShell } from '../../shell/ipc';
import { openUrl } from '../../shell/opener';

const OPENABLE = new Set(['http:', 'https:', 'mailto:', 'tel:']);

/** Only web, mail and telephone addresses leave the page. */
export function isOpenableLink(href: string): boolean {
  try {
    return OPENABLE.has(new URL(href).protocol);
  } catch {
    return false;
  }
}

/** Opens an address outside the page: the system opener, else a new window; never navigates the page. */
export async function openLink(href: string): Promise<void> {
  if (!isOpenableLink(href)) return;
  try {
    if (!isDesktopShell()) throw new Error('no desktop shell');
    await openUrl(href);
  } catch {
    window.open(href, '_blank', 'noopener,noreferrer');
  }
}
