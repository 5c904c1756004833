// The model chooser's state in one prompt box: the account's entries, the chosen one, and saving a choice
// as the default of every later box.
import { useMemo, useState } from 'react';
import { useTarnwick } from '../../account/AccountProvider';
import { resolveGenTextConfig } from '../../agent/runConfig';
import { saveGenTextConfig } from '../../settings/store';
import type { GenTextModelChoice } from '../../agent/launchState';
import {
  findEntry,
  launchModelOf,
  modelChooserEntries,
  startingChoice,
  type ModelChooserEntry,
  type ModelRef,
} from './modelChooser';

export interface ModelChooserState {
  entries: ModelChooserEntry[];
  value: string;
  choose: (value: string) => void;
  /** The chosen model while it is among the entries. */
  selected: GenTextModelChoice | undefined;
}

/** Starts at `preferred` when it is among the entries, else at the saved model, else empty. */
export function useModelChooser(preferred?: ModelRef): ModelChooserState {
  const { bootstrap } = useTarnwick();
  // The entries are read from the cached bootstrap; the account state's copy changes whenever that does,
  // so it is what the list is recomputed on.
  // eslint-disable-next-line react-hooks/exhaustive-deps
  const entries = useMemo(() => modelChooserEntries(), [bootstrap]);
  const [value, setValue] = useState(() => startingChoice(entries, [preferred, resolveGenTextConfig()]));
  const entry = findEntry(entries, value);
  const selected = useMemo(() => entry && launchModelOf(entry), [entry]);
  const choose = (next: string) => {
    const chosen = findEntry(entries, next);
    if (!chosen) return;
    setValue(next);
    void saveGenTextConfig(chosen.providerId, chosen.modelName);
  };
  return { entries, value, choose, selected };
}
