// The installed view's state and its card and toolbar actions. Every action works from its own result,
// so that actions on different cards may overlap; each kind of card action holds one busy code.
import { useCallback, useEffect, useMemo, useState } from 'react';
import { fetchAvailableSkills } from '../../account/bootstrap';
import {
  inspectInstalledSkillsConsistency,
  installRemoteSkill,
  listInstalledSkills,
  repairInstalledSkillsRegistry,
  setInstalledSkillStatus,
  uninstallInstalledSkill,
  type SkillConsistencyReport,
  type SkillPrivateConfigState,
  type SkillRegistryEntry,
} from '../../shell/skills';
import {
  type CatalogueEntry,
  type CatalogueState,
  catalogueMap,
  type InstalledSkillView,
  withRemoteStanding,
} from './catalogue';
import { ruleA, ruleC } from './failureText';
import { texts } from './fixedTexts';
import { type BusyCodes, IDLE, visibleSkills } from './installedList';

export const LOG_PREFIX = '[InstalledSkillsSettings]';

/** The page's two texts above the list. */
export interface PageTexts {
  error: string | null;
  success: string | null;
}

interface Catalogue {
  map: Map<string, CatalogueEntry>;
  state: CatalogueState;
  /** Why the last request failed. */
  failure?: unknown;
}

/** Requests the catalogue; a failure keeps the entries known before (`previous`). */
async function loadCatalogue(previous: Map<string, CatalogueEntry>): Promise<Catalogue> {
  try {
    return { map: catalogueMap(await fetchAvailableSkills<CatalogueEntry>()), state: 'ready' };
  } catch (failure) {
    console.error(LOG_PREFIX, 'Failed to refresh remote skill versions:', failure);
    return { map: previous, state: 'failed', failure };
  }
}

export function useInstalledSkills(skillsEnabled: boolean) {
  const [skills, setSkills] = useState<SkillRegistryEntry[]>([]);
  const [catalogue, setCatalogue] = useState<Catalogue>({ map: new Map(), state: 'ready' });
  const [lastImported, setLastImported] = useState<string | null>(null);
  const [loading, setLoading] = useState(true);
  const [search, setSearch] = useState('');
  const [showDisabled, setShowDisabled] = useState(true);
  const [onlyNeedsConfig, setOnlyNeedsConfig] = useState(false);
  const [busy, setBusy] = useState<BusyCodes>(IDLE);
  const [inspecting, setInspecting] = useState(false);
  const [repairing, setRepairing] = useState(false);
  const [report, setReport] = useState<SkillConsistencyReport | null>(null);
  const [pageTexts, setPageTexts] = useState<PageTexts>({ error: null, success: null });

  const showError = useCallback((error: string) => setPageTexts({ error, success: null }), []);
  const showSuccess = useCallback((success: string) => setPageTexts({ error: null, success }), []);
  const clearTexts = useCallback(() => setPageTexts({ error: null, success: null }), []);
  const markBusy = (kind: keyof BusyCodes, code: string | null) => setBusy((now) => ({ ...now, [kind]: code }));
  const release = (kind: keyof BusyCodes, code: string) =>
    setBusy((now) => (now[kind] === code ? { ...now, [kind]: null } : now));

  // Loads on mount and whenever skills are switched on or off.
  useEffect(() => {
    let live = true;
    setLoading(true);
    const listing = listInstalledSkills().catch((error: unknown) => {
      console.error(LOG_PREFIX, 'Failed to load skill registry:', error);
      return [] as SkillRegistryEntry[];
    });
    void Promise.all([listing, loadCatalogue(new Map())]).then(([list, loaded]) => {
      if (!live) return;
      setSkills(list);
      setCatalogue(loaded);
      setLastImported(null);
      setLoading(false);
    });
    return () => {
      live = false;
    };
  }, [skillsEnabled]);

  const views: InstalledSkillView[] = useMemo(
    () => withRemoteStanding(skills, catalogue.map, catalogue.state),
    [skills, catalogue],
  );
  const shown = useMemo(
    () => visibleSkills(views, { search, showDisabled, onlyNeedsConfig }, lastImported),
    [views, search, showDisabled, onlyNeedsConfig, lastImported],
  );

  const toggle = async (skill: SkillRegistryEntry, on: boolean) => {
    clearTexts();
    markBusy('toggle', skill.code);
    try {
      const updated = await setInstalledSkillStatus(skill.code, on ? 'active' : 'inactive');
      setSkills((list) => list.map((s) => (s.id === updated.id ? updated : s)));
    } catch (error) {
      console.error(LOG_PREFIX, 'Failed to toggle skill status:', error);
      showError(ruleC(error, texts.toggleFailed));
    } finally {
      release('toggle', skill.code);
    }
  };

  const inspect = async () => {
    clearTexts();
    setInspecting(true);
    try {
      setReport(await inspectInstalledSkillsConsistency());
    } catch (error) {
      console.error(LOG_PREFIX, 'Failed to inspect skill consistency:', error);
      showError(ruleC(error, texts.inspectFailed));
    } finally {
      setInspecting(false);
    }
  };

  const repair = async () => {
    clearTexts();
    setRepairing(true);
    try {
      const result = await repairInstalledSkillsRegistry();
      setSkills(result.skills);
      const count = result.skills.length;
      setReport({ isConsistent: true, scannedSkillCount: count, registrySkillCount: count, issues: [] });
      const handled = result.issuesBeforeRepair.length;
      showSuccess(handled > 0 ? texts.repaired(handled) : texts.alreadyConsistent);
    } catch (error) {
      console.error(LOG_PREFIX, 'Failed to repair skill registry:', error);
      showError(ruleC(error, texts.repairFailed));
    } finally {
      setRepairing(false);
    }
  };

  /** Uninstalls; true when done (the confirmation then closes). */
  const uninstall = async (skill: SkillRegistryEntry): Promise<boolean> => {
    if (skill.isPinned) {
      setPageTexts((now) => ({ ...now, error: texts.pinnedRefused(skill.name) }));
      return true;
    }
    markBusy('uninstall', skill.code);
    clearTexts();
    try {
      setSkills(await uninstallInstalledSkill(skill.code));
      setReport(null);
      setLastImported((code) => (code === skill.code ? null : code));
      showSuccess(texts.uninstalled(skill.name));
      return true;
    } catch (error) {
      console.error(LOG_PREFIX, 'Failed to uninstall skill:', error);
      showError(ruleA(error, texts.uninstallFailed));
      return false;
    } finally {
      release('uninstall', skill.code);
    }
  };

  const reloadCatalogue = async () => {
    const loaded = await loadCatalogue(catalogue.map);
    setCatalogue(loaded);
    return loaded;
  };

  const remoteAction = async (skill: InstalledSkillView) => {
    clearTexts();
    if (skill.remoteVersionStatus === 'check_failed') {
      const loaded = await reloadCatalogue();
      if (loaded.state === 'failed') showError(ruleA(loaded.failure, texts.remoteCheckRetryFailed));
      return;
    }
    if (!skill.remotePackageUrl) {
      showError(texts.packageMissing(skill.name));
      return;
    }
    markBusy('remote', skill.code);
    try {
      const result = await installRemoteSkill(skill.remotePackageUrl, skill.remoteVersion ?? undefined);
      setSkills(result.skills);
      const reinstall = skill.status === 'broken' || skill.status === 'missing';
      const name = result.importedSkill.name;
      const loaded = await reloadCatalogue();
      if (loaded.state === 'ready') showSuccess(reinstall ? texts.reinstalled(name) : texts.updated(name));
      else showError(ruleA(loaded.failure, texts.remoteInstallFailed));
    } catch (error) {
      console.error(LOG_PREFIX, 'Failed to install remote skill:', error);
      setCatalogue((now) => ({ ...now, state: 'failed' }));
      showError(ruleA(error, texts.remoteInstallFailed));
    } finally {
      release('remote', skill.code);
    }
  };

  /** Stores a refreshed private-configuration state on the skill's card. */
  const setPrivateConfig = useCallback((code: string, privateConfig: SkillPrivateConfigState) => {
    setSkills((list) => list.map((s) => (s.code === code ? { ...s, privateConfig } : s)));
  }, []);

  /** An import's result: the new list, with the imported skill shown first. */
  const imported = useCallback((list: SkillRegistryEntry[], code: string) => {
    setSkills(list);
    setLastImported(code);
  }, []);

  return {
    skills: views,
    shown,
    loading,
    filter: { search, showDisabled, onlyNeedsConfig },
    setSearch,
    setShowDisabled,
    setOnlyNeedsConfig,
    busy,
    setBusy: markBusy,
    release,
    inspecting,
    repairing,
    report,
    lastImported,
    pageTexts,
    showError,
    showSuccess,
    clearTexts,
    toggle,
    inspect,
    repair,
    uninstall,
    remoteAction,
    setPrivateConfig,
    imported,
  };
}

export type InstalledSkillsState = ReturnType<typeof useInstalledSkills>;
