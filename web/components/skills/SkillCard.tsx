// One installed skill's card: badges, description, private-configuration box and its actions.
import type { MouseEvent } from 'react';
import '../switchRow.css';
import type { InstalledSkillView } from './catalogue';
import { texts } from './fixedTexts';
import {
  type Badge,
  BUILT_IN_TOOL_CODES,
  type BusyCodes,
  disabledButtons,
  privateConfigBadge,
  remoteBadge,
  statusBadge,
} from './installedList';

interface SkillCardProps {
  skill: InstalledSkillView;
  busy: BusyCodes;
  justImported: boolean;
  onOpen: () => void;
  onRemote: () => void;
  onConfig: () => void;
  onUse: () => void;
  onUninstall: () => void;
  onToggle: (on: boolean) => void;
}

const BadgeView = ({ badge }: { badge: Badge }) => <span className={`skills-badge ${badge.tone}`}>{badge.label}</span>;

/** A foot button: its click never reaches the card (which opens the detail). */
const stop = (action: () => void) => (event: MouseEvent) => {
  event.stopPropagation();
  action();
};

export function SkillCard({
  skill,
  busy,
  justImported,
  onOpen,
  onRemote,
  onConfig,
  onUse,
  onUninstall,
  onToggle,
}: SkillCardProps) {
  const tool = BUILT_IN_TOOL_CODES.has(skill.code);
  const remote = remoteBadge(skill);
  const config = privateConfigBadge(skill);
  const configRequired = skill.privateConfig?.required === true;
  const disabled = disabledButtons(skill, busy);
  const showCode = skill.name.trim().toLowerCase() !== skill.code.trim().toLowerCase();
  return (
    <article className={`skills-card${justImported ? ' just-imported' : ''}`} aria-label={skill.name} onClick={onOpen}>
      <h3 className="skills-card-name">{skill.name}</h3>
      {showCode && <p className="skills-muted skills-card-code">{skill.code}</p>}
      <div className="skills-badges">
        <span className="skills-badge">{`v${skill.version}`}</span>
        {!tool && <BadgeView badge={statusBadge(skill.status)} />}
        {!tool &&
          skill.tags.map((tag) => (
            <span key={tag} className="skills-badge">
              {tag}
            </span>
          ))}
        {skill.category && <span className="skills-badge">{skill.category}</span>}
        <BadgeView badge={remote.badge} />
        {justImported && <BadgeView badge={{ label: texts.justImported, tone: 'green' }} />}
        {configRequired && <BadgeView badge={config.badge} />}
      </div>
      <p className="skills-card-description">{skill.description || texts.noDescription}</p>
      {configRequired && (
        <div className="skills-config-box">
          <span>{texts.privateConfigBox}</span>
          <BadgeView badge={config.badge} />
          <p className="skills-muted">{skill.privateConfig?.summary || texts.localOnlyNote}</p>
        </div>
      )}
      <div className="skills-card-foot">
        {remote.action && (
          <button type="button" className="button" disabled={disabled.remote} onClick={stop(onRemote)}>
            {busy.remote === skill.code ? texts.working : remote.action}
          </button>
        )}
        {config.action && (
          <button type="button" className="button" disabled={disabled.config} onClick={stop(onConfig)}>
            {busy.config === skill.code ? texts.working : config.action}
          </button>
        )}
        <button type="button" className="button" disabled={disabled.use} onClick={stop(onUse)}>
          {texts.use}
        </button>
        {!skill.isPinned && (
          <button type="button" className="button" disabled={disabled.uninstall} onClick={stop(onUninstall)}>
            {busy.uninstall === skill.code ? texts.uninstalling : texts.uninstall}
          </button>
        )}
        <input
          type="checkbox"
          role="switch"
          className="switch"
          aria-label={texts.enableSwitch(skill.name)}
          checked={skill.status === 'active'}
          disabled={disabled.toggle}
          onClick={(event) => event.stopPropagation()}
          onChange={(event) => onToggle(event.target.checked)}
        />
      </div>
    </article>
  );
}
