// The skills switch: whether agent runs carry the skills configuration.
import { useLanguage } from '../../i18n/useLanguage';
import type { Settings } from '../../settings/types';

export function SkillsSettingsView({
  settings,
  onSettingsChange,
}: {
  settings: Settings;
  onSettingsChange: (next: Settings) => void;
}) {
  const { t } = useLanguage();
  const enabled = settings.skillsEnabled !== false;
  return (
    <section className="skills-box" aria-label={t.settings.skills}>
      <label className="switch-row">
        <span className="switch-text">
          <strong>{t.settings.skills}</strong>
          <span className="skills-muted">
            {enabled ? t.settings.skillsStatusEnabled : t.settings.skillsStatusDisabled}
          </span>
        </span>
        <input
          type="checkbox"
          role="switch"
          className="switch"
          aria-label={t.settings.skills}
          checked={enabled}
          onChange={(event) => onSettingsChange({ ...settings, skillsEnabled: event.target.checked })}
        />
      </label>
    </section>
  );
}
