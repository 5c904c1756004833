// A skill's local private configuration: loading it (initialising missing files first), the form
// dialog, and saving the fields of the file on show.
import { useState } from 'react';
import {
  getSkillPrivateConfigForm,
  getSkillPrivateConfigStatus,
  initSkillPrivateConfig,
  saveSkillPrivateConfigForm,
  type SkillPrivateConfigForm,
  type SkillRegistryEntry,
} from '../../shell/skills';
import { Dialog } from '../Dialog';
import { ruleA } from './failureText';
import { texts } from './fixedTexts';
import { type InstalledSkillsState, LOG_PREFIX } from './useInstalledSkills';

/** Edited values keyed by "file:field path". */
type Values = Record<string, string>;
const valueKey = (file: string, path: string) => `${file}:${path}`;

function valuesOf(form: SkillPrivateConfigForm): Values {
  const values: Values = {};
  for (const file of form.files) for (const field of file.fields) values[valueKey(file.file, field.path)] = field.value;
  return values;
}

interface OpenForm {
  form: SkillPrivateConfigForm;
  selected: string;
  values: Values;
}

/** The private-configuration action of a card and the dialog it opens. */
export function usePrivateConfig(view: InstalledSkillsState) {
  const [open, setOpen] = useState<OpenForm | null>(null);
  const [saving, setSaving] = useState(false);

  const load = async (skill: SkillRegistryEntry) => {
    view.clearTexts();
    view.setBusy('config', skill.code);
    try {
      let state = await getSkillPrivateConfigStatus(skill.code);
      let note: string | null = null;
      if (state.status === 'missing') {
        const initialized = await initSkillPrivateConfig(skill.code);
        state = initialized.privateConfig;
        if (initialized.initializedFiles.length > 0) note = texts.initialized(initialized.initializedFiles.length);
      }
      const form = await getSkillPrivateConfigForm(skill.code);
      setOpen({ form, selected: form.selectedFile, values: valuesOf(form) });
      view.setPrivateConfig(skill.code, await getSkillPrivateConfigStatus(skill.code));
      view.showSuccess(note ?? (state.status === 'ready' ? texts.configLoadedReady : texts.configLoadedIncomplete));
    } catch (error) {
      console.error(LOG_PREFIX, 'Failed to manage private config:', error);
      view.showError(ruleA(error, texts.configLoadFailed));
    } finally {
      view.release('config', skill.code);
    }
  };

  const save = async () => {
    if (!open || !open.selected) return;
    const { form, selected, values } = open;
    const file = form.files.find((f) => f.file === selected);
    setSaving(true);
    view.clearTexts();
    try {
      const inputs = (file?.fields ?? []).map((field) => ({
        file: selected,
        path: field.path,
        value: values[valueKey(selected, field.path)] ?? '',
      }));
      const saved = await saveSkillPrivateConfigForm(form.skillCode, inputs);
      setOpen({ form: saved, selected: saved.selectedFile, values: valuesOf(saved) });
      view.setPrivateConfig(form.skillCode, await getSkillPrivateConfigStatus(form.skillCode));
      view.showSuccess(saved.privateConfig.status === 'ready' ? texts.configSavedReady : texts.configSavedIncomplete);
    } catch (error) {
      console.error(LOG_PREFIX, 'Failed to save private config:', error);
      view.showError(ruleA(error, texts.configSaveFailed));
    } finally {
      setSaving(false);
    }
  };

  return {
    open,
    saving,
    load,
    save,
    select: (selected: string) => setOpen((now) => (now ? { ...now, selected } : now)),
    edit: (file: string, path: string, value: string) =>
      setOpen((now) => (now ? { ...now, values: { ...now.values, [valueKey(file, path)]: value } } : now)),
    close: () => {
      if (!saving) setOpen(null);
    },
  };
}

export function PrivateConfigDialog({ config }: { config: ReturnType<typeof usePrivateConfig> }) {
  if (!config.open) return null;
  const { form, selected, values } = config.open;
  const file = form.files.find((f) => f.file === selected);
  return (
    <Dialog open onClose={config.close} title={form.title || texts.configDialogTitle} className="skills-dialog wide">
      <p className="skills-note">{form.description || texts.configDialogDescription}</p>
      <div className="skills-config-layout">
        <aside className="skills-config-files">
          <p className="skills-muted skills-path">{form.storageDir || texts.configStorageDir}</p>
          {form.files.map((f) => (
            <button
              key={f.file}
              type="button"
              className="skills-config-file"
              aria-pressed={f.file === selected}
              onClick={() => config.select(f.file)}
            >
              <span>{f.label}</span>
              <span className="skills-muted">{f.file}</span>
            </button>
          ))}
        </aside>
        {file && (
          <section className="skills-config-fields" aria-label={file.label}>
            <h4>{file.label}</h4>
            <p className="skills-muted">{file.description}</p>
            {file.fields.map((field) => (
              <label key={field.path} className="skills-config-field">
                <span>{field.label}</span>
                <input
                  className="text-input"
                  value={values[valueKey(file.file, field.path)] ?? ''}
                  onChange={(event) => config.edit(file.file, field.path, event.target.value)}
                />
                <span className="skills-muted">{texts.example(field.example)}</span>
              </label>
            ))}
          </section>
        )}
      </div>
      <div className="dialog-actions">
        <button type="button" className="button" disabled={config.saving} onClick={config.close}>
          {texts.cancel}
        </button>
        <button
          type="button"
          className="button primary"
          disabled={!selected || config.saving}
          onClick={() => void config.save()}
        >
          {config.saving ? texts.saving : texts.saveConfig}
        </button>
      </div>
    </Dialog>
  );
}
