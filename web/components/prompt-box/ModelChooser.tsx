import { useEffect, useState, type FocusEvent, type KeyboardEvent } from 'react';
import { MODEL_SEPARATOR, SELECT_MODEL } from './fixedTexts';
import { entryValue, findEntry, type ModelChooserEntry } from './modelChooser';

export interface ModelChooserProps {
  entries: ModelChooserEntry[];
  value: string;
  choose: (value: string) => void;
  disabled?: boolean;
}

/** The prompt box's model chooser; absent when the account has no text model. */
export function ModelChooser({ entries, value, choose, disabled = false }: ModelChooserProps) {
  const [open, setOpen] = useState(false);
  useEffect(() => {
    if (disabled) setOpen(false);
  }, [disabled]);
  if (entries.length === 0) return null;
  const selected = findEntry(entries, value);
  const label = selected ? `${selected.providerName}${MODEL_SEPARATOR}${selected.modelName}` : SELECT_MODEL;
  const pick = (next: string) => {
    choose(next);
    setOpen(false);
  };
  const closeOnLeave = (event: FocusEvent<HTMLDivElement>) => {
    if (!event.currentTarget.contains(event.relatedTarget as Node | null)) setOpen(false);
  };
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key === 'Escape' && open) {
      event.stopPropagation();
      setOpen(false);
    }
  };
  return (
    <div className="model-chooser" onBlur={closeOnLeave} onKeyDown={onKeyDown}>
      <button
        type="button"
        className="model-chooser-button"
        aria-haspopup="listbox"
        aria-expanded={open}
        disabled={disabled}
        onClick={() => setOpen((o) => !o)}
      >
        {label}
      </button>
      {open && (
        <ul role="listbox" className="model-chooser-list" aria-label={label}>
          {entries.map((entry) => {
            const optionValue = entryValue(entry);
            return (
              <li
                key={optionValue}
                role="option"
                tabIndex={-1}
                aria-selected={optionValue === value}
                onClick={() => pick(optionValue)}
                onKeyDown={(e) => {
                  if (e.key === 'Enter' || e.key === ' ') {
                    e.preventDefault();
                    pick(optionValue);
                  }
                }}
              >
                <span className="model-chooser-provider">{entry.providerName}</span>
                <span className="model-chooser-model">{entry.modelName}</span>
              </li>
            );
          })}
        </ul>
      )}
    </div>
  );
}
