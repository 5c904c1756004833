// The settings dialog as the layout and the pages open it. The dialog itself is a page of its own
// (pages/settings), above this layer, so the application hands it in through a provider.
import { createContext, useContext, type ComponentType } from 'react';

export type SettingsCategoryId =
  'account' | 'general' | 'soul' | 'agents' | 'workplace' | 'model' | 'mcp' | 'skills' | 'data' | 'about';

export interface SettingsDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  initialCategory?: SettingsCategoryId;
}

const SettingsDialogContext = createContext<ComponentType<SettingsDialogProps> | null>(null);

/** Names the component that draws the settings dialog for every slot below it. */
export const SettingsDialogProvider = SettingsDialogContext.Provider;

/** Draws the settings dialog handed in by `SettingsDialogProvider`. */
export function SettingsDialogSlot(props: SettingsDialogProps) {
  const SettingsDialog = useContext(SettingsDialogContext);
  if (!SettingsDialog) throw new Error('SettingsDialogSlot must be used within a SettingsDialogProvider');
  return <SettingsDialog {...props} />;
}
