// The data page of the settings dialog: export a backup, import settings from one, clear data.
import { useEffect, useRef, useState } from 'react';
import { Dialog } from '../../../components/Dialog';
import { Icon } from '../../../components/Icon';
import { enUS } from '../../../i18n/locales/en-US';
import { useLanguage } from '../../../i18n/useLanguage';
import { clearData, exportData, importData, type ClearChoice } from './dataActions';
import { reloadPage } from './reloadPage';

type CardState = 'idle' | 'loading' | 'success' | 'error';
type TextKey = keyof typeof enUS.settings;

const SUCCESS_MS = 2000;
const ERROR_MS = 3000;
const RELOAD_MS = 1500;

const CLEAR_CHOICES: { choice: ClearChoice; label: TextKey; description: TextKey; warning: TextKey }[] = [
  {
    choice: 'tasks',
    label: 'dataClearTasksOnly',
    description: 'dataClearTasksOnlyDescription',
    warning: 'dataClearTasksConfirm',
  },
  {
    choice: 'settings',
    label: 'dataClearSettingsOnly',
    description: 'dataClearSettingsOnlyDescription',
    warning: 'dataClearSettingsConfirm',
  },
  { choice: 'all', label: 'dataClearAll', description: 'dataClearAllDescription', warning: 'dataClearAllConfirm' },
];

/** The page's text in the chosen language, or the English one when that dictionary lacks it. */
function useDataTexts() {
  const { t } = useLanguage();
  const texts = t.settings as Partial<Record<TextKey, string>>;
  return (key: TextKey) => texts[key] || enUS.settings[key];
}

const messageOf = (error: unknown, fallback: string) =>
  error instanceof Error && error.message ? error.message : typeof error === 'string' && error ? error : fallback;

/**
 * One card's state. `run` answers whether the work was done (false: a cancelled dialog, back to idle);
 * done, the card shows success and then either returns to idle or reloads the page.
 */
function useCardAction(name: string, fallback: string, after: 'idle' | 'reload') {
  const [state, setState] = useState<CardState>('idle');
  const [error, setError] = useState<string | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout>>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);
  const settle = (next: CardState, ms: number, then: () => void) => {
    setState(next);
    clearTimeout(timer.current);
    timer.current = setTimeout(then, ms);
  };
  const run = async (work: () => Promise<boolean | void>) => {
    setState('loading');
    setError(null);
    try {
      if ((await work()) === false) return setState('idle');
      if (after === 'reload') settle('success', RELOAD_MS, reloadPage);
      else settle('success', SUCCESS_MS, () => setState('idle'));
    } catch (failure) {
      console.error(`[DataSettings] ${name} failed:`, failure);
      setError(messageOf(failure, fallback));
      settle('error', ERROR_MS, () => setState('idle'));
    }
  };
  return { state, error: state === 'error' ? error : null, run };
}

function CardButton({
  state,
  label,
  busyLabel,
  successLabel,
  danger,
  onClick,
}: {
  state: CardState;
  label: string;
  busyLabel: string;
  successLabel: string;
  danger?: boolean;
  onClick: () => void;
}) {
  return (
    <button
      type="button"
      className={`button ${danger ? 'danger' : ''}`}
      disabled={state === 'loading'}
      onClick={onClick}
    >
      {state === 'loading' && <Icon name="spinner" className="spin" />}
      {state === 'success' && <Icon name="check" />}
      {state === 'loading' ? busyLabel : state === 'success' ? successLabel : label}
    </button>
  );
}

function DataCard({
  title,
  description,
  error,
  children,
}: {
  title: string;
  description: string;
  error: string | null;
  children: React.ReactNode;
}) {
  return (
    <section className="settings-card data-card" aria-label={title}>
      <div className="data-card-row">
        <div>
          <h4 className="settings-card-title">{title}</h4>
          <p className="settings-card-text">{description}</p>
        </div>
        {children}
      </div>
      {error && (
        <p className="field-error" role="alert">
          {error}
        </p>
      )}
    </section>
  );
}

export function DataSettings() {
  const text = useDataTexts();
  const exporting = useCardAction('Export', 'Export failed', 'idle');
  const importing = useCardAction('Import', 'Import failed', 'reload');
  const clearing = useCardAction('Clear', 'Clear failed', 'reload');
  const [choosing, setChoosing] = useState(false);
  const [confirming, setConfirming] = useState<(typeof CLEAR_CHOICES)[number] | null>(null);
  const success = text('dataSuccess');

  return (
    <div className="settings-page">
      <p className="settings-description">{text('dataDescription')}</p>
      <DataCard title={text('dataExport')} description={text('dataExportDescription')} error={exporting.error}>
        <CardButton
          state={exporting.state}
          label={text('dataExportButton')}
          busyLabel={text('dataExporting')}
          successLabel={success}
          onClick={() => void exporting.run(() => exportData())}
        />
      </DataCard>
      <DataCard title={text('dataImport')} description={text('dataImportDescription')} error={importing.error}>
        <CardButton
          state={importing.state}
          label={text('dataImportButton')}
          busyLabel={text('dataImporting')}
          successLabel={success}
          onClick={() => void importing.run(importData)}
        />
      </DataCard>
      <DataCard title={text('dataClear')} description={text('dataClearDescription')} error={clearing.error}>
        <CardButton
          state={clearing.state}
          label={text('dataClearButton')}
          busyLabel={text('dataClearing')}
          successLabel={success}
          danger
          onClick={() => setChoosing(true)}
        />
      </DataCard>
      <Dialog open={choosing} onClose={() => setChoosing(false)} title={text('dataClearConfirmTitle')}>
        <p className="settings-description">{text('dataClearConfirmDescription')}</p>
        <div className="data-choices">
          {CLEAR_CHOICES.map((option) => (
            <button
              key={option.choice}
              type="button"
              className="data-choice"
              onClick={() => {
                setChoosing(false);
                setConfirming(option);
              }}
            >
              <span className="field-label">{text(option.label)}</span>
              <span className="settings-description">{text(option.description)}</span>
            </button>
          ))}
        </div>
        <div className="settings-actions data-dialog-actions">
          <button type="button" className="button" onClick={() => setChoosing(false)}>
            {text('dataCancel')}
          </button>
        </div>
      </Dialog>
      <Dialog open={confirming !== null} onClose={() => setConfirming(null)} title={text('dataConfirmTitle')}>
        <p className="settings-description">{confirming && text(confirming.warning)}</p>
        <div className="settings-actions data-dialog-actions">
          <button type="button" className="button" onClick={() => setConfirming(null)}>
            {text('dataCancel')}
          </button>
          <button
            type="button"
            className="button danger"
            onClick={() => {
              const choice = confirming!.choice;
              setConfirming(null);
              void clearing.run(() => clearData(choice));
            }}
          >
            {text('dataConfirmClear')}
          </button>
        </div>
      </Dialog>
    </div>
  );
}
