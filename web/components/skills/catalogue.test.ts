import { describe, expect, it } from 'vitest';
import type { SkillRegistryEntry } from '../../shell/skills';
import { registryEntry } from './testing';
import { type CatalogueEntry, catalogueMap, packageAddress, remoteStanding } from './catalogue';
import { compareVersionsLenient } from './lenientVersion';

const entry = (extra: Partial<CatalogueEntry> = {}): CatalogueEntry => ({
  id: 1,
  skill_code: 'paper',
  name: 'Paper',
  version: '1.0.0',
  package_url: 'https://example.test/paper.zip',
  ...extra,
});

describe('lenient version comparison', () => {
  it.each([
    ['2.0', '2.0.0', 0],
    ['1.10', '1.9', 1],
    ['1.9', '1.10', -1],
    ['3beta', '3', 0],
    ['x', '0', 0],
    ['1.x', '1.0', 0],
    ['1.2.1', '1.2', 1],
    ['-1', '0', -1],
  ])('%s against %s is %i', (a, b, want) => {
    expect(compareVersionsLenient(a, b)).toBe(want);
  });
});

describe('package address', () => {
  it.each<[string, Partial<CatalogueEntry>, string | null]>([
    ['signed address first', { meta: { download_url: 'd', signed_package_url: 's' } }, 's'],
    ['meta keys in order', { meta: { downloadUrl: 'D', download_url: 'd' } }, 'd'],
    [
      'an empty signed address falls to package_url',
      { meta: { signed_package_url: '', download_url: 'd' } },
      'https://example.test/paper.zip',
    ],
    ['no text in meta', { meta: { signed_package_url: 5 } }, 'https://example.test/paper.zip'],
    ['no meta', { meta: null }, 'https://example.test/paper.zip'],
    ['nothing at all', { package_url: '' }, null],
  ])('%s', (_name, extra, want) => {
    expect(packageAddress(entry(extra))).toBe(want);
  });
});

describe('catalogue standing of an installed skill', () => {
  const catalogue = (extra: Partial<CatalogueEntry> = {}) => catalogueMap([entry(extra)]);
  it.each<[string, Partial<SkillRegistryEntry>, Partial<CatalogueEntry> | null, 'ready' | 'failed', string]>([
    ['same version', {}, {}, 'ready', 'latest'],
    ['newer in the catalogue', {}, { version: '1.10' }, 'ready', 'upgradable'],
    ['older in the catalogue', { version: '2.0' }, {}, 'ready', 'latest'],
    ['entry without a version', {}, { version: null }, 'ready', 'latest'],
    ['broken, same version', { status: 'broken' }, {}, 'ready', 'upgradable'],
    ['missing, same version', { status: 'missing' }, {}, 'ready', 'upgradable'],
    ['client too old', {}, { min_client_version: '9.0.0', version: '2.0' }, 'ready', 'incompatible'],
    ['client too old beats broken', { status: 'broken' }, { min_client_version: '9.0.0' }, 'ready', 'incompatible'],
    ['minimum in meta', {}, { meta: { min_client_version: '9.0' } }, 'ready', 'incompatible'],
    ['minimum met', {}, { min_client_version: '1.6.14' }, 'ready', 'latest'],
    ['not in the catalogue', {}, null, 'ready', 'not_found'],
    ['catalogue failed', {}, null, 'failed', 'check_failed'],
    ['catalogue failed, entry kept from before', {}, {}, 'failed', 'check_failed'],
    ['broken with an entry from before, catalogue failed', { status: 'broken' }, {}, 'failed', 'upgradable'],
  ])('%s', (_name, skill, catalogueEntry, state, want) => {
    const map = catalogueEntry ? catalogue(catalogueEntry) : new Map();
    expect(remoteStanding(registryEntry('paper', skill), map, state).remoteVersionStatus).toBe(want);
  });

  it('carries the entry version, minimum and package address', () => {
    const view = remoteStanding(
      registryEntry('paper'),
      catalogue({ version: '1.2', min_client_version: '1.0', meta: { signedPackageUrl: 'https://s.test/p.zip' } }),
      'ready',
    );
    expect(view).toMatchObject({
      remoteVersion: '1.2',
      remoteMinClientVersion: '1.0',
      remotePackageUrl: 'https://s.test/p.zip',
    });
    expect(remoteStanding(registryEntry('other'), catalogue(), 'ready')).toMatchObject({
      remoteVersion: null,
      remotePackageUrl: null,
    });
  });
});
