// One setting that is on or off: its name and a line about it, beside a checkbox drawn as a switch.
import { useId } from 'react';
import './switchRow.css';

export function SwitchRow({
  label,
  description,
  checked,
  onChange,
}: {
  label: string;
  description: string;
  checked: boolean;
  onChange: (checked: boolean) => void;
}) {
  const descriptionId = useId();
  return (
    <label className="switch-row">
      <span className="switch-text">
        <span className="field-label">{label}</span>
        <span className="switch-description" id={descriptionId}>
          {description}
        </span>
      </span>
      <input
        type="checkbox"
        role="switch"
        className="switch"
        aria-label={label}
        aria-describedby={descriptionId}
        checked={checked}
        onChange={(event) => onChange(event.target.checked)}
      />
    </label>
  );
}
