// The skill catalogue ("Skill Repository"): loads once the account is signed in, searches, marks what
// is installed and installs an entry's package.
import { useCallback, useEffect, useMemo, useState } from 'react';
import { useTarnwick } from '../../account/AccountProvider';
import { fetchAvailableSkills } from '../../account/bootstrap';
import { type CatalogueEntry, packageAddress } from '../../components/skills/catalogue';
import { ruleB } from '../../components/skills/failureText';
import { texts } from '../../components/skills/fixedTexts';
import { PageTextBoxes } from '../../components/skills/InstalledSkillsView';
import { type SkillDetail, SkillDetailDialog } from '../../components/skills/SkillDetailDialog';
import { useLanguage } from '../../i18n/useLanguage';
import { installRemoteSkill, listInstalledSkills } from '../../shell/skills';
import { catalogueMatches, installedKeys, isInstalled, type InstalledKeys } from './catalogueSearch';

const LOG_PREFIX = '[SkillHubPanel]';

const catalogueDetail = (entry: CatalogueEntry, unknownVersion: string): SkillDetail => ({
  name: entry.name,
  note: texts.catalogueDetailNote,
  code: entry.skill_code,
  version: entry.version || unknownVersion,
  description: entry.description ?? '',
  tags: entry.tags ?? [],
});

export function SkillHubPanel() {
  const { t, tt } = useLanguage();
  const { status } = useTarnwick();
  const [entries, setEntries] = useState<CatalogueEntry[]>([]);
  const [installed, setInstalled] = useState<InstalledKeys>(installedKeys([]));
  const [loading, setLoading] = useState(true);
  const [search, setSearch] = useState('');
  const [installing, setInstalling] = useState<CatalogueEntry['id'] | null>(null);
  const [pageTexts, setPageTexts] = useState<{ error: string | null; success: string | null }>({
    error: null,
    success: null,
  });
  const [detail, setDetail] = useState<SkillDetail | null>(null);
  // Kept as a flag, so that the text follows the language.
  const [loadFailed, setLoadFailed] = useState(false);

  const load = useCallback(async () => {
    setLoading(true);
    setLoadFailed(false);
    setPageTexts((now) => ({ ...now, error: null }));
    const [catalogue, listing] = await Promise.allSettled([
      fetchAvailableSkills<CatalogueEntry>(),
      listInstalledSkills(),
    ]);
    setInstalled(installedKeys(listing.status === 'fulfilled' ? listing.value : []));
    if (catalogue.status === 'fulfilled') {
      setEntries(catalogue.value);
    } else {
      console.error(LOG_PREFIX, 'Failed to load remote skills:', catalogue.reason);
      setEntries([]);
      setLoadFailed(true);
    }
    setLoading(false);
  }, []);

  useEffect(() => {
    if (status === 'authenticated') void load();
  }, [status, load]);

  const shown = useMemo(() => entries.filter((entry) => catalogueMatches(entry, search)), [entries, search]);
  const installedShown = shown.filter((entry) => isInstalled(entry, installed)).length;

  const install = async (entry: CatalogueEntry) => {
    setLoadFailed(false);
    const address = packageAddress(entry);
    if (!address) {
      setPageTexts({ error: tt('settings.skillsPackageUrlMissing', { name: entry.name }), success: null });
      return;
    }
    setInstalling(entry.id);
    setPageTexts({ error: null, success: null });
    try {
      const result = await installRemoteSkill(address, entry.version || undefined);
      const skill = result.importedSkill;
      setInstalled((now) => installedKeys([{ code: entry.skill_code, name: entry.name }, skill], now));
      setPageTexts({ error: null, success: tt('settings.skillsInstalledSuccess', { name: skill.name }) });
    } catch (error) {
      console.error(LOG_PREFIX, 'Failed to install remote skill:', error);
      setPageTexts({
        error: ruleB(error, t.settings.skillsInstallFailed, t.settings.skillsInvalidPackageStructure),
        success: null,
      });
    } finally {
      setInstalling(null);
    }
  };

  return (
    <div className="skills-hub">
      <div className="skills-toolbar">
        <input
          className="text-input skills-search"
          type="search"
          placeholder={t.settings.skillsSearchRepository}
          value={search}
          onChange={(event) => setSearch(event.target.value)}
        />
        <span className="skills-muted" data-testid="hub-count">
          {`${shown.length} / ${entries.length}${installedShown > 0 ? texts.catalogueInstalledCount(installedShown) : ''}`}
        </span>
        <span className="skills-toolbar-gap" />
        <button type="button" className="button" disabled={loading} onClick={() => void load()}>
          {t.preview.refresh}
        </button>
      </div>
      <PageTextBoxes
        error={loadFailed ? t.settings.skillsRepoLoadFailed : pageTexts.error}
        success={pageTexts.success}
      />
      {loading ? (
        <p className="skills-muted">{t.common.loading}</p>
      ) : shown.length === 0 ? (
        <p className="skills-muted">{t.settings.skillsNoResults}</p>
      ) : (
        <div className="skills-grid">
          {shown.map((entry) => {
            const done = isInstalled(entry, installed);
            const busy = installing === entry.id;
            return (
              <article
                key={entry.id}
                className="skills-card"
                aria-label={entry.name}
                onClick={() => setDetail(catalogueDetail(entry, t.settings.skillsVersionUnknown))}
              >
                <h3 className="skills-card-name">{entry.name}</h3>
                <div className="skills-badges">
                  <span className={`skills-badge ${done ? 'green' : 'grey'}`}>
                    {done ? texts.catalogueInstalled : t.settings.skillsPendingInstall}
                  </span>
                </div>
                <p className="skills-card-description two">{entry.description}</p>
                <div className="skills-badges">
                  {(entry.tags ?? []).slice(0, 3).map((tag) => (
                    <span key={tag} className="skills-badge">
                      {tag}
                    </span>
                  ))}
                </div>
                <div className="skills-card-foot">
                  <span className="skills-muted">{entry.version || t.settings.skillsVersionUnknown}</span>
                  <span className="skills-toolbar-gap" />
                  <button
                    type="button"
                    className="button primary"
                    disabled={!packageAddress(entry) || busy || done}
                    onClick={(event) => {
                      event.stopPropagation();
                      void install(entry);
                    }}
                  >
                    {done ? texts.catalogueInstalled : busy ? texts.installing : texts.install}
                  </button>
                </div>
              </article>
            );
          })}
        </div>
      )}
      <SkillDetailDialog detail={detail} onClose={() => setDetail(null)} />
    </div>
  );
}
