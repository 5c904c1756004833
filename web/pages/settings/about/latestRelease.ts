// The release check the About page shares for the page load.
import { fetchLatestPackageRelease } from '../../../account/bootstrap';
import { createReleaseChecker, type Release } from './releaseCheck';

const create = () => createReleaseChecker((platform, arch) => fetchLatestPackageRelease<Release>(platform, arch));

export let latestRelease = create();

/** Forgets every check (tests start from a fresh page load). */
export function resetLatestReleaseForTests(): void {
  latestRelease = create();
}
