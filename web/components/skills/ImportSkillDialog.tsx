// The import dialog: choose a folder or a zip, look at the validator's preview, rename on a conflict,
// then install (or replace the installed skill).
import { type ReactNode, useState } from 'react';
import { useLanguage } from '../../i18n/useLanguage';
import { open as openDialog } from '../../shell/dialog';
import {
  installSkillImport,
  previewSkillImport,
  renameSkillImportPreview,
  type SkillImportIssue,
  type SkillImportPreview,
  type SkillInstallResult,
} from '../../shell/skills';
import { Dialog } from '../Dialog';
import { ruleB } from './failureText';
import { texts } from './fixedTexts';
import { LOG_PREFIX } from './useInstalledSkills';

interface ImportSkillDialogProps {
  onClose: () => void;
  /** Called when an install starts (the page clears its texts) and when it is done. */
  onInstallStart: () => void;
  onInstalled: (result: SkillInstallResult) => void;
}

const CHOOSERS = {
  folder: { title: texts.chooseFolderTitle, directory: true, multiple: false },
  zip: {
    title: texts.chooseZipTitle,
    directory: false,
    multiple: false,
    filters: [{ name: 'Zip Archive', extensions: ['zip'] }],
  },
};

const issueRow = (issue: SkillImportIssue) => (
  <>
    <span>{issue.message}</span>
    {issue.file && (
      <span className="skills-muted skills-path">
        {issue.line != null ? `${issue.file}:${issue.line}` : issue.file}
      </span>
    )}
  </>
);

const findingRow = (finding: SkillImportIssue) => (
  <>
    <span>{`[${finding.severity}] ${finding.message}`}</span>
    {finding.evidence && <pre className="skills-evidence">{finding.evidence}</pre>}
  </>
);

/** A titled list of the validator's issues or findings; nothing when there are none. */
function FindingList(props: {
  title: string;
  items: SkillImportIssue[];
  render: (item: SkillImportIssue) => ReactNode;
}) {
  if (props.items.length === 0) return null;
  return (
    <div className="skills-findings">
      <h4>{props.title}</h4>
      <ul>
        {props.items.map((item, index) => (
          <li key={index}>{props.render(item)}</li>
        ))}
      </ul>
    </div>
  );
}

export function ImportSkillDialog({ onClose, onInstallStart, onInstalled }: ImportSkillDialogProps) {
  const { t } = useLanguage();
  const [preview, setPreview] = useState<SkillImportPreview | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [picking, setPicking] = useState(false);
  const [installing, setInstalling] = useState(false);
  const [newCode, setNewCode] = useState('');

  const failure = (log: string, fallback: string) => (cause: unknown) => {
    console.error(LOG_PREFIX, log, cause);
    setError(ruleB(cause, fallback, t.settings.skillsInvalidPackageStructure));
  };
  const show = (next: SkillImportPreview) => {
    setPreview(next);
    setNewCode(next.skillCode);
  };

  const choose = async (kind: keyof typeof CHOOSERS) => {
    setPicking(true);
    setError(null);
    setPreview(null);
    try {
      const path = await openDialog(CHOOSERS[kind]);
      if (path) show(await previewSkillImport(path));
    } catch (cause) {
      failure('Failed to preview import:', t.settings.skillsImportPreviewFailed)(cause);
    } finally {
      setPicking(false);
    }
  };

  const rename = async () => {
    if (!preview) return;
    setError(null);
    try {
      show(await renameSkillImportPreview(preview.importToken, newCode.trim()));
    } catch (cause) {
      failure('Failed to rename import preview:', t.settings.skillsRenamePreviewFailed)(cause);
    }
  };

  const install = async (replaceExisting: boolean) => {
    if (!preview) return;
    setInstalling(true);
    setError(null);
    onInstallStart();
    try {
      onInstalled(await installSkillImport(preview.importToken, replaceExisting));
    } catch (cause) {
      failure('Failed to install import:', t.settings.skillsInstallFailed)(cause);
    } finally {
      setInstalling(false);
    }
  };

  const conflict = preview?.conflict ?? null;
  const canReplace = conflict?.canReplace === true;
  return (
    <Dialog open onClose={onClose} title={texts.importTitle} className="skills-dialog">
      <p className="skills-note">{texts.importNote}</p>
      <div className="skills-row">
        {(['folder', 'zip'] as const).map((kind) => (
          <button
            key={kind}
            type="button"
            className="button"
            disabled={picking || installing}
            onClick={() => void choose(kind)}
          >
            {kind === 'folder' ? texts.chooseFolder : texts.chooseZip}
          </button>
        ))}
      </div>
      {picking && <p className="skills-muted">{texts.reading}</p>}
      {error && (
        <div className="skills-box red" role="alert">
          {error}
        </div>
      )}
      {preview && (
        <section className="skills-preview" aria-label={preview.skillName}>
          <div className="skills-preview-head">
            <div>
              <h3>{preview.skillName}</h3>
              <p className="skills-muted">{`${preview.skillCode} · ${preview.sourceKind}`}</p>
            </div>
            <div className="skills-preview-risk">
              <span>{texts.riskScore(preview.score)}</span>
              <span>{texts.riskLevel(preview.level)}</span>
            </div>
          </div>
          <p>{preview.summary}</p>
          <p className="skills-muted skills-path">{texts.source(preview.sourcePath)}</p>
          {conflict && (
            <div className="skills-box amber">
              <p>{conflict.message}</p>
              <p>{texts.existing(conflict.installedName, conflict.status)}</p>
              {canReplace && (
                <div className="skills-row">
                  <input
                    className="text-input"
                    value={newCode}
                    placeholder={texts.renamePlaceholder}
                    onChange={(event) => setNewCode(event.target.value)}
                  />
                  <button
                    type="button"
                    className="button"
                    disabled={newCode.trim() === '' || installing}
                    onClick={() => void rename()}
                  >
                    {texts.renameRecheck}
                  </button>
                </div>
              )}
            </div>
          )}
          <FindingList title={texts.completenessIssues} items={preview.completenessIssues} render={issueRow} />
          <FindingList title={texts.securityFindings} items={preview.securityFindings} render={findingRow} />
        </section>
      )}
      <div className="dialog-actions">
        <button type="button" className="button" onClick={onClose}>
          {texts.cancel}
        </button>
        {canReplace && (
          <button
            type="button"
            className="button"
            disabled={!preview?.canInstall || installing}
            onClick={() => void install(true)}
          >
            {texts.replaceInstall}
          </button>
        )}
        <button
          type="button"
          className="button primary"
          disabled={!preview?.canInstall || conflict !== null || installing}
          onClick={() => void install(false)}
        >
          {installing ? texts.installing : texts.install}
        </button>
      </div>
    </Dialog>
  );
}
