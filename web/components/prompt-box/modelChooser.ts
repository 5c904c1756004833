// The prompt box's model chooser: one entry per text model of the signed-in account, where it starts,
// and what a chosen entry puts into a launch state or a run.
import { getCachedModels, getModelsBaseUrl, getTextModels, selectModelApiKey } from '../../account/modelAccess';
import type { GenModelConfig } from '../../agent/runConfig';
import type { GenTextModelChoice } from '../../agent/launchState';

export interface ModelChooserEntry {
  providerId: string;
  providerName: string;
  /** The model code. */
  modelName: string;
  apiKey: string;
  baseUrl: string;
}

/** A model named by its provider id and model code (a saved choice, a launch state's model). */
export interface ModelRef {
  provider: string;
  model: string;
}

/** The entries, in the account's order, read from the cached bootstrap. */
export function modelChooserEntries(): ModelChooserEntry[] {
  const vendor = getCachedModels()?.vendor;
  const baseUrl = getModelsBaseUrl();
  return getTextModels().map((m) => ({
    providerId: vendor?.vendor_code ?? 'remote',
    providerName: vendor?.name || 'Remote',
    modelName: m.model_code,
    apiKey: selectModelApiKey(m.model_code, 'text') ?? '',
    baseUrl,
  }));
}

export const choiceValue = (ref: ModelRef) => `${ref.provider}:${ref.model}`;
export const entryValue = (entry: ModelChooserEntry) =>
  choiceValue({ provider: entry.providerId, model: entry.modelName });

export const findEntry = (entries: ModelChooserEntry[], value: string) => entries.find((e) => entryValue(e) === value);

/** The first candidate that is among the entries, as the chooser's value; empty when none is. */
export function startingChoice(entries: ModelChooserEntry[], candidates: (ModelRef | undefined)[]): string {
  for (const ref of candidates) {
    if (ref && findEntry(entries, choiceValue(ref))) return choiceValue(ref);
  }
  return '';
}

export function launchModelOf(entry: ModelChooserEntry): GenTextModelChoice {
  return {
    provider: entry.providerId,
    providerName: entry.providerName,
    model: entry.modelName,
    apiKey: entry.apiKey,
    baseUrl: entry.baseUrl,
  };
}

/** The text model a run of the task view uses: the chosen model, its provider named as shown. */
export function runOverrideOf(choice: GenTextModelChoice | undefined): GenModelConfig | undefined {
  return choice
    ? { provider: choice.providerName, model: choice.model, apiKey: choice.apiKey, baseUrl: choice.baseUrl }
    : undefined;
}
