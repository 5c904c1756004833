// The workspace page of the settings dialog: execution, working folder, log file, logging and diagnostics.
import { useId, type ReactNode } from 'react';
import { useLanguage } from '../../i18n/useLanguage';
import type { Settings } from '../../settings/types';
import { Icon } from '../../components/Icon';
import { SwitchRow } from '../../components/SwitchRow';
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
  children,
}: {
  label: string;
  description: string;
  path: string;
  buttonTitle: string;
  onOpen: () => void;
  children?: ReactNode;
}) {
  return (
    <section className="settings-section">
      <h4 className="settings-section-title">{label}</h4>
      <p className="settings-description">{description}</p>
      <div className="path-row">
        <code className="path-text" title={path}>
          {path}
        </code>
        <button type="button" className="icon-button" title={buttonTitle} aria-label={buttonTitle} onClick={onOpen}>
          <Icon name="folder" />
        </button>
      </div>
      {children}
    </section>
  );
}

/** A fixed text in which `code` spans (between back-quotes) are drawn as code. */
function WithCode({ text }: { text: string }) {
  return <>{text.split('`').map((part, i) => (i % 2 === 1 ? <code key={i}>{part}</code> : part))}</>;
}

export function WorkspaceSettings({ settings, onSettingsChange }: WorkspaceSettingsProps) {
  const { t } = useLanguage();
  const s = t.settings;
  const page = useWorkspaceSettings();
  const ids = { duration: useId(), size: useId() };
  const workDir = settings.workDir || page.defaultWorkDir || workspaceFailures.loading;
  const busy = page.action !== null;
  const expiry = settings.loggingDebugExpiresAt
    ? `${s.debugModeExpiresAt}: ${new Date(settings.loggingDebugExpiresAt).toLocaleString()}`
    : s.debugModeManual;
  return (
    <div className="settings-page">
      <p className="settings-description">{s.workplaceDescription}</p>
      <section className="settings-card">
        <h4 className="settings-card-title">{executionCard.title}</h4>
        <p className="settings-card-text">
          <WithCode text={executionCard.text} />
        </p>
      </section>
      <PathRow
        label={s.workingDirectory}
        description={s.workingDirectoryDescription}
        path={workDir}
        buttonTitle={s.skillsOpenFolder}
        onOpen={() => void page.openWorkDir(workDir)}
      >
        <p className="settings-description">{s.directoryStructure.replace('{path}', settings.workDir)}</p>
      </PathRow>
      <PathRow
        label={s.logFile}
        description={s.logFileDescription}
        path={page.logPath}
        buttonTitle={s.logFileOpen}
        onOpen={() => void page.openLogFile()}
      />
      <section className="settings-card">
        <h4 className="settings-card-title">{s.logDiagnosticsTitle}</h4>
        <p className="settings-card-text">{s.logDiagnosticsDescription}</p>
        <SwitchRow
          label={s.debugMode}
          description={s.debugModeDescription}
          checked={settings.loggingDebugEnabled}
          onChange={(checked) => onSettingsChange(withDebugLogging(settings, checked))}
        />
        <div className="field-row">
          <div className="field">
            <label className="field-label" htmlFor={ids.duration}>
              {s.debugModeDuration}
            </label>
            <select
              id={ids.duration}
              className="select"
              value={settings.loggingDebugDurationHours}
              onChange={(e) => onSettingsChange(withDuration(settings, Number(e.target.value)))}
            >
              {DURATION_OPTIONS.map((o) => (
                <option key={o.hours} value={o.hours}>
                  {o.label}
                </option>
              ))}
            </select>
            <span className="settings-description">{expiry}</span>
          </div>
          <div className="field">
            <label className="field-label" htmlFor={ids.size}>
              {s.debugLogMaxSize}
            </label>
            <span className="input-with-unit">
              <input
                id={ids.size}
                className="text-input"
                type="number"
                min={20}
                max={500}
                value={Math.round(settings.loggingDebugMaxBytes / MIB)}
                onChange={(e) => onSettingsChange(withMaxSize(settings, e.target.value))}
              />
              <span className="input-unit" aria-hidden="true">
                MiB
              </span>
            </span>
            <span className="settings-description">{s.debugLogMaxSizeDescription}</span>
          </div>
        </div>
        <div className="settings-actions">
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
        <p role="status" className="settings-status">
          {page.status}
        </p>
      </section>
    </div>
  );
}
