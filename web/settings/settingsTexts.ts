// Texts for code that runs outside the screens (the run client, error classification): taken from the
// dictionary of the settings' language, Chinese when the setting is empty or names no dictionary.
import { getSettings } from './store';
import { nameForLanguage, namesInForce } from '../i18n/appName';
import { dictionaries, isLanguageCode } from '../i18n/dictionaries';
import { translate } from '../i18n/translate';
import type { Dictionary, PlaceholderValues } from '../i18n/types';

export function settingsDictionary(): Dictionary {
  const language = getSettings().language;
  return dictionaries[isLanguageCode(language) ? language : 'zh-CN'];
}

export function settingsText(path: string, values?: PlaceholderValues): string {
  return translate(settingsDictionary(), path, values);
}

export const getErrorTexts = () => settingsDictionary().common.errors;
export const getProgressTexts = () => settingsDictionary().common.progress;

/** The product name for the agent request: the settings' name for the settings' language. */
export function getCurrentAppName(): string {
  try {
    const settings = getSettings();
    return nameForLanguage(namesInForce(settings), settings.language);
  } catch (error) {
    console.error('[config] getCurrentAppName error:', error);
    return 'Vorendale';
  }
}
