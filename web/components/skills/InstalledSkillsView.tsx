// The installed skills: toolbar and filters, the page's texts, the configuration banner, the
// consistency report and the card grid, with the dialogs they open. Shown on the skills page and in
// the settings dialog's skills category.
import { useState } from 'react';
import { useNavigate } from 'react-router-dom';
import { useLanguage } from '../../i18n/useLanguage';
import type { SkillInstallResult, SkillRegistryEntry } from '../../shell/skills';
import type { InstalledSkillView } from './catalogue';
import { ConsistencyReport } from './ConsistencyReport';
import { texts } from './fixedTexts';
import { ImportSkillDialog } from './ImportSkillDialog';
import { countNeedingConfig, privateConfigBadge, SKILL_CREATOR } from './installedList';
import { PrivateConfigDialog, usePrivateConfig } from './PrivateConfigDialog';
import { SkillCard } from './SkillCard';
import { type SkillDetail, SkillDetailDialog } from './SkillDetailDialog';
import { createSkillLaunch, skillTaskLaunch } from './skillLaunch';
import './skills.css';
import { UninstallDialog } from './UninstallDialog';
import { useInstalledSkills } from './useInstalledSkills';

const installedDetail = (skill: SkillRegistryEntry): SkillDetail => ({
  name: skill.name,
  note: texts.detailNote,
  code: skill.code,
  version: skill.version,
  source: skill.sourceType,
  status: skill.status,
  description: skill.description,
  tags: skill.tags,
});

/** The page's error (red) and success (green) texts. */
export function PageTextBoxes({ error, success }: { error: string | null; success: string | null }) {
  return (
    <>
      {error && (
        <div className="skills-box red" role="alert">
          {error}
        </div>
      )}
      {success && (
        <div className="skills-box green" role="status">
          {success}
        </div>
      )}
    </>
  );
}

function FilterCheck(props: { label: string; checked: boolean; onChange: (checked: boolean) => void }) {
  return (
    <label className="skills-check">
      <input type="checkbox" checked={props.checked} onChange={(event) => props.onChange(event.target.checked)} />
      {props.label}
    </label>
  );
}

export function InstalledSkillsView({ skillsEnabled }: { skillsEnabled: boolean }) {
  const { tt } = useLanguage();
  const navigate = useNavigate();
  const view = useInstalledSkills(skillsEnabled);
  const config = usePrivateConfig(view);
  const [importing, setImporting] = useState(false);
  const [uninstallTarget, setUninstallTarget] = useState<SkillRegistryEntry | null>(null);
  const [detail, setDetail] = useState<SkillDetail | null>(null);

  const toolbarBusy = view.loading || view.inspecting || view.repairing;
  const needingConfig = countNeedingConfig(view.skills);

  const use = (skill: InstalledSkillView) => {
    const status = skill.privateConfig?.status;
    const creator = skill.code === SKILL_CREATOR;
    if (!creator && skill.privateConfig?.required && status !== 'ready' && status !== 'not_required') {
      view.showError(texts.configNeededBeforeUse(skill.name, privateConfigBadge(skill).action ?? ''));
      return;
    }
    const { route, state } = creator ? createSkillLaunch() : skillTaskLaunch(skill);
    navigate(route, { state });
  };

  const installed = (result: SkillInstallResult) => {
    view.imported(result.skills, result.importedSkill.code);
    setImporting(false);
    view.showSuccess(tt('settings.skillsImportedSuccess', { name: result.importedSkill.name }));
  };

  return (
    <div className="skills-installed">
      <div className="skills-toolbar">
        <input
          className="text-input skills-search"
          type="search"
          placeholder={texts.searchPlaceholder}
          value={view.filter.search}
          onChange={(event) => view.setSearch(event.target.value)}
        />
        <FilterCheck label={texts.showDisabled} checked={view.filter.showDisabled} onChange={view.setShowDisabled} />
        <FilterCheck
          label={texts.onlyNeedsConfig}
          checked={view.filter.onlyNeedsConfig}
          onChange={view.setOnlyNeedsConfig}
        />
        <span
          className="skills-muted"
          data-testid="skills-count"
        >{`${view.shown.length} / ${view.skills.length}`}</span>
        {view.busy.toggle && <span className="skills-muted">{texts.updating(view.busy.toggle)}</span>}
        {view.inspecting && <span className="skills-muted">{texts.inspecting}</span>}
        {view.repairing && <span className="skills-muted">{texts.repairing}</span>}
        <span className="skills-toolbar-gap" />
        <button type="button" className="button" disabled={toolbarBusy} onClick={() => setImporting(true)}>
          {texts.import}
        </button>
        <button type="button" className="button" disabled={toolbarBusy} onClick={() => void view.inspect()}>
          {texts.inspect}
        </button>
        <button type="button" className="button" disabled={toolbarBusy} onClick={() => void view.repair()}>
          {texts.repair}
        </button>
      </div>
      <PageTextBoxes {...view.pageTexts} />
      {needingConfig > 0 && (
        <div className="skills-box amber skills-banner">
          <div>
            <strong>{texts.needsConfig(needingConfig)}</strong>
            <p className="skills-muted">{texts.localOnlyNote}</p>
          </div>
          <button type="button" className="button" onClick={() => view.setOnlyNeedsConfig(true)}>
            {texts.goConfigure}
          </button>
        </div>
      )}
      {view.report && <ConsistencyReport report={view.report} />}
      {view.loading ? (
        <p className="skills-muted">{texts.loadingRegistry}</p>
      ) : view.shown.length === 0 ? (
        <p className="skills-muted">{texts.noResults}</p>
      ) : (
        <div className="skills-grid">
          {view.shown.map((skill) => (
            <SkillCard
              key={skill.id}
              skill={skill}
              busy={view.busy}
              justImported={skill.code === view.lastImported}
              onOpen={() => setDetail(installedDetail(skill))}
              onRemote={() => void view.remoteAction(skill)}
              onConfig={() => void config.load(skill)}
              onUse={() => use(skill)}
              onUninstall={() => setUninstallTarget(skill)}
              onToggle={(on) => void view.toggle(skill, on)}
            />
          ))}
        </div>
      )}
      {importing && (
        <ImportSkillDialog
          onClose={() => setImporting(false)}
          onInstallStart={view.clearTexts}
          onInstalled={installed}
        />
      )}
      <PrivateConfigDialog config={config} />
      {uninstallTarget && (
        <UninstallDialog skill={uninstallTarget} onConfirm={view.uninstall} onClose={() => setUninstallTarget(null)} />
      )}
      <SkillDetailDialog detail={detail} onClose={() => setDetail(null)} />
    </div>
  );
}
