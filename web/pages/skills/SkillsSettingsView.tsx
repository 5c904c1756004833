// The skills switch: whether agent runs carry the skills configuration.
import { SwitchRow } from '../../components/SwitchRow';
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
      <SwitchRow
        label={t.settings.skills}
        description={enabled ? t.settings.skillsStatusEnabled : t.settings.skillsStatusDisabled}
        checked={enabled}
        onChange={(checked) => onSettingsChange({ ...settings, skillsEnabled: checked })}
      />
    </section>
  );
}
