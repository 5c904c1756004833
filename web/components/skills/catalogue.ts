// The skill catalogue as the installed view and the catalogue panel read it: each entry's package
// address, and each installed skill's standing against the catalogue.
import { CLIENT_VERSION } from '../../account/commonFields';
import type { SkillRegistryEntry } from '../../shell/skills';
import { compareVersionsLenient } from './lenientVersion';

/** One entry of the account's skill catalogue (the fields the page reads). */
export interface CatalogueEntry {
  id: string | number;
  skill_code: string;
  name: string;
  description?: string | null;
  version?: string | null;
  tags?: string[] | null;
  package_url?: string | null;
  min_client_version?: string | null;
  meta?: Record<string, unknown> | null;
}

export type CatalogueState = 'ready' | 'failed';
export type RemoteVersionStatus = 'latest' | 'upgradable' | 'incompatible' | 'not_found' | 'check_failed';

/** An installed skill as the view shows it: the registry entry and its standing in the catalogue. */
export interface InstalledSkillView extends SkillRegistryEntry {
  remoteVersionStatus: RemoteVersionStatus;
  remoteVersion: string | null;
  remoteMinClientVersion: string | null;
  remotePackageUrl: string | null;
}

const PACKAGE_META_KEYS = ['signed_package_url', 'signedPackageUrl', 'download_url', 'downloadUrl'];

const isText = (value: unknown): value is string => typeof value === 'string';

/**
 * The package address of an entry: the first `meta` key of PACKAGE_META_KEYS that holds text; when
 * that text is empty (or no key holds text), `package_url`; none when that is empty too.
 */
export function packageAddress(entry: CatalogueEntry): string | null {
  const meta = entry.meta ?? {};
  const fromMeta = PACKAGE_META_KEYS.map((key) => meta[key]).find(isText);
  if (fromMeta) return fromMeta;
  return entry.package_url ? entry.package_url : null;
}

/** The catalogue by `skill_code`. */
export function catalogueMap(entries: CatalogueEntry[]): Map<string, CatalogueEntry> {
  return new Map(entries.map((entry) => [entry.skill_code, entry]));
}

function minClientVersion(entry: CatalogueEntry): string | null {
  if (isText(entry.min_client_version)) return entry.min_client_version;
  const fromMeta = entry.meta?.min_client_version;
  return isText(fromMeta) ? fromMeta : null;
}

const needsReinstall = (status: string) => status === 'broken' || status === 'missing';

/** One installed skill's standing against the catalogue (a failed catalogue checks nothing). */
export function remoteStanding(
  skill: SkillRegistryEntry,
  catalogue: Map<string, CatalogueEntry>,
  state: CatalogueState,
  appVersion = CLIENT_VERSION,
): InstalledSkillView {
  const entry = catalogue.get(skill.code);
  const remoteVersion = entry && isText(entry.version) ? entry.version : null;
  const remoteMinClientVersion = entry ? minClientVersion(entry) : null;
  let status: RemoteVersionStatus;
  if (state === 'failed') status = 'check_failed';
  else if (!entry) status = 'not_found';
  else if (remoteMinClientVersion !== null && compareVersionsLenient(remoteMinClientVersion, appVersion) > 0)
    status = 'incompatible';
  else status = compareVersionsLenient(remoteVersion || skill.version, skill.version) > 0 ? 'upgradable' : 'latest';
  // A broken or missing skill can always be put back from its entry, unless the entry refuses this client.
  if (entry && needsReinstall(skill.status) && status !== 'incompatible') status = 'upgradable';
  return {
    ...skill,
    remoteVersionStatus: status,
    remoteVersion,
    remoteMinClientVersion,
    remotePackageUrl: entry ? packageAddress(entry) : null,
  };
}

export const withRemoteStanding = (
  skills: SkillRegistryEntry[],
  catalogue: Map<string, CatalogueEntry>,
  state: CatalogueState,
): InstalledSkillView[] => skills.map((skill) => remoteStanding(skill, catalogue, state));
