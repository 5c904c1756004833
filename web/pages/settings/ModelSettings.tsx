// The model page of the settings dialog: the default text and image models of the signed-in account.
import { useTarnwick } from '../../account/AccountProvider';
import { getDefaultGenImageModel, getDefaultGenTextModel } from '../../account/modelAccess';
import { modelPageTexts as t } from '../../account/texts';
import type { ModelRecord } from '../../account/types';
import type { Settings } from '../../settings/types';

interface ModelSettingsProps {
  settings: Settings;
  onSettingsChange: (settings: Settings) => void;
}

function ModelChoice({
  label,
  models,
  value,
  onChange,
}: {
  label: string;
  models: ModelRecord[];
  value: string;
  onChange: (code: string) => void;
}) {
  return (
    <label className="field">
      <span className="field-label">{label}</span>
      <select
        className="select"
        value={models.length ? value : ''}
        disabled={models.length === 0}
        onChange={(e) => onChange(e.target.value)}
      >
        {models.length === 0 ? (
          <option value="" disabled>
            {t.noneAvailable}
          </option>
        ) : (
          <>
            {value === '' && <option value="">{t.choosePlaceholder}</option>}
            {models.map((m) => (
              <option key={m.model_code} value={m.model_code}>
                {`${m.model_name} (${m.model_code})`}
              </option>
            ))}
          </>
        )}
      </select>
    </label>
  );
}

function ModelList({ title, models, current }: { title: string; models: ModelRecord[]; current: string }) {
  return (
    <section className="settings-section">
      <h4 className="settings-section-title">{title}</h4>
      {models.length === 0 ? (
        <p className="settings-description">{t.emptyList}</p>
      ) : (
        <ul className="model-list">
          {models.map((m) => (
            <li key={m.model_code} className="model-row">
              <span className="model-name">{m.model_name}</span>
              {m.model_code === current ? (
                <span className="badge accent">{t.currentDefault}</span>
              ) : (
                <span className="badge">{t.available}</span>
              )}
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}

export function ModelSettings({ settings, onSettingsChange }: ModelSettingsProps) {
  const { bootstrap } = useTarnwick();
  const models = bootstrap?.data?.models;
  const text = models?.groups?.text ?? [];
  const image = models?.groups?.image ?? [];
  if (text.length === 0 && image.length === 0) return <p className="settings-empty">{t.noModels}</p>;
  const textValue = settings.genTextModel || getDefaultGenTextModel()?.model_code || '';
  const imageValue = settings.genImageModel || getDefaultGenImageModel()?.model_code || '';
  return (
    <div className="settings-page">
      <div className="field-row">
        <ModelChoice
          label={t.defaultText}
          models={text}
          value={textValue}
          onChange={(code) =>
            onSettingsChange({ ...settings, genTextModel: code, genTextProvider: models?.vendor?.vendor_code ?? '' })
          }
        />
        <ModelChoice
          label={t.defaultImage}
          models={image}
          value={imageValue}
          onChange={(code) => onSettingsChange({ ...settings, genImageModel: code })}
        />
      </div>
      <ModelList title={t.textModels} models={text} current={textValue} />
      <ModelList title={t.imageModels} models={image} current={imageValue} />
    </div>
  );
}
