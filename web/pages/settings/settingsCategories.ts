import type { IconName } from '../../components/Icon';
import type { SettingsCategoryId } from '../../components/layout/SettingsDialogSlot';

/** The categories of the settings dialog in display order, with the dictionary key of each label. */
export const settingsCategories: ReadonlyArray<{ id: SettingsCategoryId; icon: IconName }> = [
  { id: 'account', icon: 'user' },
  { id: 'general', icon: 'settings' },
  { id: 'soul', icon: 'orbit' },
  { id: 'agents', icon: 'scroll' },
  { id: 'workplace', icon: 'folder' },
  { id: 'model', icon: 'cpu' },
  { id: 'mcp', icon: 'server' },
  { id: 'skills', icon: 'sparkles' },
  { id: 'data', icon: 'database' },
  { id: 'about', icon: 'info' },
];
