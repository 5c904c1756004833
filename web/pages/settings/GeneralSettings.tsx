import { languageOptions } from '../../i18n/dictionaries';
import { useLanguage } from '../../i18n/useLanguage';
import { DEFAULT_APP_NAME_EN, DEFAULT_APP_NAME_ZH } from '../../i18n/appName';
import { accentColors, backgroundStyles } from '../../settings/theme';
import { useTheme } from '../../settings/ThemeProvider';
import type { AccentColorId, BackgroundStyle, Settings, ThemeMode } from '../../settings/types';
import type { LanguageCode } from '../../i18n/types';
import { Icon } from '../../components/Icon';

interface GeneralSettingsProps {
  settings: Settings;
  onSettingsChange: (settings: Settings) => void;
}

const themeModes: ThemeMode[] = ['light', 'dark', 'system'];

/** Names, language, accent colour, appearance and background; every control saves at once. */
export function GeneralSettings({ settings, onSettingsChange }: GeneralSettingsProps) {
  const { t, setLanguage } = useLanguage();
  const theme = useTheme();
  const change = (key: keyof Settings, value: unknown) => onSettingsChange({ ...settings, [key]: value });

  return (
    <div className="settings-page">
      <label className="field">
        <span className="field-label">{t.settings.appNameZh}</span>
        <input
          className="text-input"
          value={settings.appNameZh}
          placeholder={DEFAULT_APP_NAME_ZH}
          onChange={(e) => change('appNameZh', e.target.value)}
        />
      </label>
      <label className="field">
        <span className="field-label">{t.settings.appNameEn}</span>
        <input
          className="text-input"
          value={settings.appNameEn}
          placeholder={DEFAULT_APP_NAME_EN}
          onChange={(e) => change('appNameEn', e.target.value)}
        />
      </label>
      <label className="field">
        <span className="field-label">{t.settings.language}</span>
        <select
          className="select"
          value={settings.language}
          onChange={(e) => {
            const code = e.target.value as LanguageCode;
            setLanguage(code);
            change('language', code);
          }}
        >
          {languageOptions.map((o) => (
            <option key={o.code} value={o.code}>
              {o.label}
            </option>
          ))}
        </select>
      </label>
      <fieldset className="field">
        <legend className="field-label">{t.settings.themeColor}</legend>
        <div className="swatches">
          {(Object.keys(accentColors) as AccentColorId[]).map((id) => (
            <button
              key={id}
              type="button"
              className="swatch"
              aria-pressed={theme.accentColor === id}
              onClick={() => {
                theme.setAccentColor(id);
                change('accentColor', id);
              }}
            >
              <span
                className="swatch-dot"
                style={{ background: accentColors[id].light, outlineColor: accentColors[id].light }}
              >
                {theme.accentColor === id && <Icon name="check" />}
              </span>
              <span>{accentColors[id].name}</span>
            </button>
          ))}
        </div>
      </fieldset>
      <fieldset className="field">
        <legend className="field-label">{t.settings.appearance}</legend>
        <div className="cards">
          {themeModes.map((mode) => (
            <button
              key={mode}
              type="button"
              className={`card mini-window mini-${mode}`}
              aria-pressed={theme.theme === mode}
              onClick={() => {
                theme.setTheme(mode);
                change('theme', mode);
              }}
            >
              <span className="mini-window-frame" />
              <span>{t.settings[mode]}</span>
            </button>
          ))}
        </div>
      </fieldset>
      <fieldset className="field">
        <legend className="field-label">{t.settings.backgroundStyle}</legend>
        <div className="cards">
          {(Object.keys(backgroundStyles) as BackgroundStyle[]).map((style) => (
            <button
              key={style}
              type="button"
              className={`card bg-card bg-card-${style}`}
              aria-pressed={theme.backgroundStyle === style}
              onClick={() => {
                theme.setBackgroundStyle(style);
                change('backgroundStyle', style);
              }}
            >
              <span>{backgroundStyles[style].name}</span>
            </button>
          ))}
        </div>
      </fieldset>
    </div>
  );
}
