// The workspace page of the settings dialog: execution, working folder, log file, logging and diagnostics.
import { useLanguage } from '../../i18n/useLanguage';
import type { Settings } from '../../settings/types';
import { Icon } from '../../components/Icon';
import { useWorkspaceSettings } from './useWorkspaceSettings';
import { DURATION_OPTIONS, MIB, withDebugLogging, withDuration, withMaxSize } from './workspaceRules';
import { executionCard, workspaceFailures } from './workspaceTexts';

interface WorkspaceSettingsProps {
  settings: Settings;
  onSettingsChange: (settings: Settings) => void;
}

function PathRow({
  label,
  description,
  path,
  buttonTitle,
  onOpen,
}: {
  label: string;
  description: string;
  path: string;
  buttonTitle: string;
  onOpen: () => void;
}) {
  return (
    <section className="settings-section">
      <h4>{label}</h4>
      <p className="settings-description">{description}</p>
      <div className="path-row">
        <code>{path}</code>
        <button type="button" className="icon-button" title={buttonTitle} aria-label={buttonTitle} onClick={onOpen}>
          <Icon name="folder" />
        </button>
      </div>
    </section>
  );
}

export function WorkspaceSettings({ settings, onSettingsChange }: WorkspaceSettingsProps) {
  const { t } = useLanguage();
  const s = t.settings;
  const page = useWorkspaceSettings();
  const workDir = settings.workDir || page.defaultWorkDir || workspaceFailures.loading;
  const busy = page.action !== null;
  const expiry = settings.loggingDebugExpiresAt
    ? `${s.debugModeExpiresAt}: ${new Date(settings.loggingDebugExpiresAt).toLocaleString()}`
    : s.debugModeManual;
  return (
    <div className="workspace-settings">
      <p className="settings-description">{s.workplaceDescription}</p>
      <section className="card">
        <strong>{executionCard.title}</strong>
        <p>{executionCard.text}</p>
      </section>
      <PathRow
        label={s.workingDirectory}
        description={s.workingDirectoryDescription}
        path={workDir}
        buttonTitle={s.skillsOpenFolder}
        onOpen={() => void page.openWorkDir(workDir)}
      />
      <p className="settings-description">{s.directoryStructure.replace('{path}', settings.workDir)}</p>
      <PathRow
        label={s.logFile}
        description={s.logFileDescription}
        path={page.logPath}
        buttonTitle={s.logFileOpen}
        onOpen={() => void page.openLogFile()}
      />
      <section className="card">
        <h4>{s.logDiagnosticsTitle}</h4>
        <p className="settings-description">{s.logDiagnosticsDescription}</p>
        <label className="settings-field">
          <input
            type="checkbox"
            role="switch"
            checked={settings.loggingDebugEnabled}
            onChange={(e) => onSettingsChange(withDebugLogging(settings, e.target.checked))}
          />
          <span>{s.debugMode}</span>
        </label>
        <p className="settings-description">{s.debugModeDescription}</p>
        <label className="settings-field">
          <span>{s.debugModeDuration}</span>
          <select
            value={settings.loggingDebugDurationHours}
            onChange={(e) => onSettingsChange(withDuration(settings, Number(e.target.value)))}
          >
            {DURATION_OPTIONS.map((o) => (
              <option key={o.hours} value={o.hours}>
                {o.label}
              </option>
            ))}
          </select>
        </label>
        <p className="settings-description">{expiry}</p>
        <label className="settings-field">
          <span>{s.debugLogMaxSize}</span>
          <input
            type="number"
            min={20}
            max={500}
            value={Math.round(settings.loggingDebugMaxBytes / MIB)}
            onChange={(e) => onSettingsChange(withMaxSize(settings, e.target.value))}
          />
        </label>
        <p className="settings-description">{s.debugLogMaxSizeDescription}</p>
        <div className="dialog-actions">
          <button type="button" className="button" disabled={busy} onClick={() => void page.openLogFolder()}>
            {s.logDiagnosticsOpen}
          </button>
          <button type="button" className="button" disabled={busy} onClick={() => void page.exportBundle()}>
            {s.logDiagnosticsExport}
          </button>
          <button type="button" className="button danger" disabled={busy} onClick={() => void page.clear()}>
            {s.logDiagnosticsClear}
          </button>
        </div>
        <p role="status">{page.status}</p>
      </section>
    </div>
  );
}
