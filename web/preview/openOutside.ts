// Addresses found in artifacts (search results, Markdown links) leave the page only through the system
// opener and only as web, mail or telephone addresses; there is no fallback window.
import { isOpenableLink } from '../components/markdown/openLink';
import { isDesktopShell } from '../shell/ipc';
import { openAddress } from '../shell/opener';

export function openOutside(href: string): void {
  if (!isOpenableLink(href) || !isDesktopShell()) {
    console.warn('[ArtifactPreview] Not opened:', href);
    return;
  }
  void openAddress(href);
}
