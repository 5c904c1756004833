// The uninstall confirmation; it cannot be closed while the uninstall runs.
import { useState } from 'react';
import type { SkillRegistryEntry } from '../../shell/skills';
import { Dialog } from '../Dialog';
import { texts } from './fixedTexts';

interface UninstallDialogProps {
  skill: SkillRegistryEntry;
  /** Uninstalls; true when the dialog may close. */
  onConfirm: (skill: SkillRegistryEntry) => Promise<boolean>;
  onClose: () => void;
}

export function UninstallDialog({ skill, onConfirm, onClose }: UninstallDialogProps) {
  const [running, setRunning] = useState(false);
  const close = () => {
    if (!running) onClose();
  };
  const confirm = async () => {
    setRunning(true);
    const done = await onConfirm(skill);
    setRunning(false);
    if (done) onClose();
  };
  return (
    <Dialog open onClose={close} title={texts.uninstallTitle} className="skills-dialog">
      <p className="dialog-text">{texts.uninstallText}</p>
      <dl className="skills-detail">
        <dt>{skill.name}</dt>
        <dd>{skill.code}</dd>
      </dl>
      <p className="skills-muted skills-path">{skill.installPath}</p>
      {skill.isBaseSkill && <div className="skills-box amber">{texts.uninstallBaseSkill}</div>}
      <div className="dialog-actions">
        <button type="button" className="button" disabled={running} onClick={close}>
          {texts.cancel}
        </button>
        <button type="button" className="button danger" disabled={running} onClick={() => void confirm()}>
          {running ? texts.uninstalling : texts.confirmUninstall}
        </button>
      </div>
    </Dialog>
  );
}
