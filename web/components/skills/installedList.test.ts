import { describe, expect, it } from 'vitest';
import type { SkillRegistryEntry } from '../../shell/skills';
import { type InstalledSkillView, remoteStanding } from './catalogue';
import { registryEntry } from './testing';
import { disabledButtons, IDLE, type InstalledFilter, visibleSkills } from './installedList';

const skills: SkillRegistryEntry[] = [
  registryEntry('pinned', { name: 'Pinned', isPinned: true }),
  registryEntry('alpha', { name: 'Alpha', description: 'Reads PDF papers', version: '3.2.1' }),
  registryEntry('beta', { name: 'Beta', status: 'inactive', category: 'writing' }),
  registryEntry('gamma', { name: 'Gamma', privateConfig: { required: true, status: 'missing' } }),
  registryEntry('delta', { name: 'Delta', privateConfig: { required: true, status: 'ready' } }),
];
const all: InstalledFilter = { search: '', showDisabled: true, onlyNeedsConfig: false };
const codes = (list: SkillRegistryEntry[]) => list.map((s) => s.code);

describe('filter and order of the installed list', () => {
  it.each<[string, Partial<InstalledFilter>, string | null, string[]]>([
    ['everything in the order received', {}, null, ['pinned', 'alpha', 'beta', 'gamma', 'delta']],
    ['disabled hidden', { showDisabled: false }, null, ['pinned', 'alpha', 'gamma', 'delta']],
    ['only those to configure', { onlyNeedsConfig: true }, null, ['gamma']],
    ['search by version', { search: '3.2' }, null, ['alpha']],
    ['search by description, any case', { search: '  pdf ' }, null, ['alpha']],
    ['search by category', { search: 'WRIT' }, null, ['beta']],
    ['spaces alone show all', { search: '   ' }, null, ['pinned', 'alpha', 'beta', 'gamma', 'delta']],
    ['the last import first', {}, 'delta', ['delta', 'pinned', 'alpha', 'beta', 'gamma']],
    ['the last import first only when shown', { search: 'a' }, 'pinned', ['alpha', 'beta', 'gamma', 'delta']],
    ['a hidden last import changes nothing', { showDisabled: false }, 'beta', ['pinned', 'alpha', 'gamma', 'delta']],
  ])('%s', (_name, filter, lastImported, want) => {
    expect(codes(visibleSkills(skills, { ...all, ...filter }, lastImported))).toEqual(want);
  });
});

describe('disabled buttons of a card', () => {
  const view = (extra: Partial<InstalledSkillView> = {}): InstalledSkillView => ({
    ...remoteStanding(registryEntry('paper'), new Map(), 'ready'),
    remoteVersionStatus: 'upgradable',
    remotePackageUrl: 'https://example.test/p.zip',
    ...extra,
  });
  const busy = (kind: keyof typeof IDLE, code = 'paper') => ({ ...IDLE, [kind]: code });
  it.each<[string, Partial<InstalledSkillView>, typeof IDLE, Record<string, boolean>]>([
    ['idle', {}, IDLE, { remote: false, config: false, use: false, uninstall: false, toggle: false }],
    ['enable change running', {}, busy('toggle'), { remote: true, use: false, uninstall: true, toggle: true }],
    ['catalogue action running', {}, busy('remote'), { remote: true, uninstall: false, toggle: true }],
    [
      'configuration loading',
      {},
      busy('config'),
      { remote: false, config: true, use: true, uninstall: true, toggle: false },
    ],
    ['uninstall running', {}, busy('uninstall'), { remote: true, uninstall: true, toggle: true }],
    ['another card busy', {}, busy('uninstall', 'other'), { remote: false, uninstall: false, toggle: false }],
    ['no package address', { remotePackageUrl: null }, IDLE, { remote: true }],
    [
      'retry needs no address',
      { remotePackageUrl: null, remoteVersionStatus: 'check_failed' },
      IDLE,
      { remote: false },
    ],
    ['broken cannot be switched', { status: 'broken' }, IDLE, { toggle: true }],
    ['missing cannot be switched', { status: 'missing' }, IDLE, { toggle: true }],
    ['configuration not ready', { privateConfig: { required: true, status: 'invalid' } }, IDLE, { use: true }],
    ['configuration ready', { privateConfig: { required: true, status: 'ready' } }, IDLE, { use: false }],
  ])('%s', (_name, extra, busyCodes, want) => {
    expect(disabledButtons(view(extra), busyCodes)).toMatchObject(want);
  });
});
