// Which installed skills the view shows, in which order, and what each card's badges and actions are.
import type { SkillRegistryEntry } from '../../shell/skills';
import type { InstalledSkillView } from './catalogue';
import { texts } from './fixedTexts';

export interface InstalledFilter {
  search: string;
  showDisabled: boolean;
  onlyNeedsConfig: boolean;
}

const needsConfig = (skill: SkillRegistryEntry) =>
  skill.privateConfig?.status === 'missing' || skill.privateConfig?.status === 'invalid';

/** How many skills need their private configuration, whatever the filters. */
export const countNeedingConfig = (skills: SkillRegistryEntry[]) => skills.filter(needsConfig).length;

/**
 * The skills that pass the filters, in the order received, except that the skill imported last
 * (when shown) comes first.
 */
export function visibleSkills<T extends SkillRegistryEntry>(
  skills: T[],
  filter: InstalledFilter,
  lastImportedCode: string | null,
): T[] {
  const query = filter.search.trim().toLowerCase();
  const shown = skills.filter((skill) => {
    if (!filter.showDisabled && skill.status === 'inactive') return false;
    if (filter.onlyNeedsConfig && !needsConfig(skill)) return false;
    if (query === '') return true;
    return [skill.name, skill.code, skill.description, skill.category ?? '', skill.version].some((field) =>
      (field ?? '').toLowerCase().includes(query),
    );
  });
  const imported = shown.findIndex((skill) => skill.code === lastImportedCode);
  if (imported > 0) shown.unshift(...shown.splice(imported, 1));
  return shown;
}

export type Tone = 'green' | 'amber' | 'red' | 'grey' | 'plain';

export interface Badge {
  label: string;
  tone: Tone;
}

/** The tools whose cards carry neither the status badge nor tags. */
export const BUILT_IN_TOOL_CODES = new Set(['skill-creator', 'skill-validator']);
export const SKILL_CREATOR = 'skill-creator';

export function statusBadge(status: string): Badge {
  switch (status) {
    case 'inactive':
      return { label: texts.statusInactive, tone: 'amber' };
    case 'broken':
      return { label: texts.statusBroken, tone: 'red' };
    case 'missing':
      return { label: texts.statusMissing, tone: 'grey' };
    default:
      return { label: texts.statusActive, tone: 'green' };
  }
}

const isBrokenOrMissing = (status: string) => status === 'broken' || status === 'missing';

/** The catalogue badge of a card and its action label, when it has one. */
export function remoteBadge(skill: InstalledSkillView): { badge: Badge; action: string | null } {
  switch (skill.remoteVersionStatus) {
    case 'latest':
      return { badge: { label: texts.remoteLatest, tone: 'green' }, action: null };
    case 'upgradable':
      return isBrokenOrMissing(skill.status)
        ? { badge: { label: texts.remoteReinstallable, tone: 'amber' }, action: texts.remoteReinstall }
        : { badge: { label: texts.remoteUpgradable, tone: 'amber' }, action: texts.remoteUpgrade };
    case 'incompatible':
      return { badge: { label: texts.remoteIncompatible, tone: 'red' }, action: null };
    case 'not_found':
      return { badge: { label: texts.remoteNotFound, tone: 'grey' }, action: null };
    case 'check_failed':
      return { badge: { label: texts.remoteCheckFailed, tone: 'red' }, action: texts.remoteRetry };
    default:
      return { badge: { label: texts.remoteChecking, tone: 'grey' }, action: null };
  }
}

/** The private-configuration badge and its action label, when it has one. */
export function privateConfigBadge(skill: SkillRegistryEntry): { badge: Badge; action: string | null } {
  switch (skill.privateConfig?.status) {
    case 'ready':
      return { badge: { label: texts.configReady, tone: 'green' }, action: texts.configEdit };
    case 'missing':
      return { badge: { label: texts.configMissing, tone: 'amber' }, action: texts.configConfigure };
    case 'invalid':
      return { badge: { label: texts.configInvalid, tone: 'red' }, action: texts.configRepair };
    default:
      return { badge: { label: texts.configNotNeeded, tone: 'grey' }, action: null };
  }
}

/** The code each kind of card action is busy with (none when idle). */
export interface BusyCodes {
  toggle: string | null;
  remote: string | null;
  config: string | null;
  uninstall: string | null;
}

export const IDLE: BusyCodes = { toggle: null, remote: null, config: null, uninstall: null };

/** Which of a card's buttons are disabled while the given actions run. */
export function disabledButtons(skill: InstalledSkillView, busy: BusyCodes) {
  const is = (kind: keyof BusyCodes) => busy[kind] === skill.code;
  const configRequired = skill.privateConfig?.required === true;
  return {
    remote:
      is('remote') ||
      is('toggle') ||
      is('uninstall') ||
      (skill.remoteVersionStatus !== 'check_failed' && !skill.remotePackageUrl),
    config: is('config'),
    use: is('config') || (configRequired && skill.privateConfig?.status !== 'ready'),
    uninstall: is('toggle') || is('config') || is('uninstall'),
    toggle: is('toggle') || is('remote') || is('uninstall') || isBrokenOrMissing(skill.status),
  };
}
