import { useLanguage } from '../../i18n/useLanguage';
import { ConnectorDialog, TextField } from './DialogParts';
import { Icon } from '../Icon';
import { newRow, type EditorState, type KeyValueRow, type Transport } from './editorState';
import { HEADER_NAME, HEADER_VALUE, ROW_SEPARATOR } from './fixedTexts';

const TRANSPORTS: Transport[] = ['stdio', 'http', 'sse'];

function KeyValueRows({
  rows,
  keyPlaceholder,
  valuePlaceholder,
  disabled,
  removeLabel,
  onChange,
}: {
  rows: KeyValueRow[];
  keyPlaceholder: string;
  valuePlaceholder: string;
  disabled: boolean;
  removeLabel: string;
  onChange: (rows: KeyValueRow[]) => void;
}) {
  const update = (rowId: number, patch: Partial<KeyValueRow>) =>
    onChange(rows.map((r) => (r.rowId === rowId ? { ...r, ...patch } : r)));
  return (
    <>
      {rows.map((row) => (
        <div key={row.rowId} className="editor-row">
          <input
            className="text-input"
            placeholder={keyPlaceholder}
            aria-label={keyPlaceholder}
            value={row.key}
            disabled={disabled}
            onChange={(e) => update(row.rowId, { key: e.target.value })}
          />
          <span aria-hidden="true">{ROW_SEPARATOR}</span>
          <input
            className="text-input"
            placeholder={valuePlaceholder}
            aria-label={valuePlaceholder}
            value={row.value}
            disabled={disabled}
            onChange={(e) => update(row.rowId, { value: e.target.value })}
          />
          {!disabled && (
            <button
              type="button"
              className="icon-button"
              aria-label={removeLabel}
              onClick={() => onChange(rows.filter((r) => r.rowId !== row.rowId))}
            >
              <Icon name="close" />
            </button>
          )}
        </div>
      ))}
    </>
  );
}

/** The server editor: name, transport and the fields of the transport. Servers it cannot store are shown read-only. */
export function ServerEditor({
  state,
  onChange,
  onSave,
  onClose,
}: {
  state: EditorState | null;
  onChange: (next: EditorState) => void;
  onSave: () => void;
  onClose: () => void;
}) {
  const { t } = useLanguage();
  const s = t.settings;
  if (!state) return null;
  const set = (patch: Partial<EditorState>) => onChange({ ...state, ...patch });
  const ro = state.readOnly;
  return (
    <ConnectorDialog
      title={s.mcpConfigTitle}
      onClose={onClose}
      footer={
        !ro && (
          <button type="button" className="button primary" disabled={state.serverName === ''} onClick={onSave}>
            {s.mcpSave}
          </button>
        )
      }
    >
      <TextField
        label={s.mcpServerName}
        placeholder={s.mcpServerNamePlaceholder}
        value={state.serverName}
        disabled={ro}
        onChange={(serverName) => set({ serverName })}
      />
      <fieldset className="field">
        <legend className="field-label">{s.mcpTransportType}</legend>
        <div className="segmented" role="radiogroup" aria-label={s.mcpTransportType}>
          {TRANSPORTS.map((transport) => (
            <button
              key={transport}
              type="button"
              role="radio"
              aria-checked={state.transportType === transport}
              disabled={ro}
              onClick={() => set({ transportType: transport })}
            >
              {transport}
            </button>
          ))}
        </div>
      </fieldset>
      {state.transportType === 'stdio' ? (
        <>
          <TextField
            label={s.mcpCommand}
            placeholder={s.mcpCommandPlaceholder}
            value={state.command}
            disabled={ro}
            onChange={(command) => set({ command })}
          />
          <div className="field">
            <span className="field-label">{s.mcpArguments}</span>
            {state.args.map((arg, i) => (
              <div key={i} className="editor-row">
                <input
                  className="text-input"
                  placeholder={s.mcpArgumentPlaceholder}
                  aria-label={s.mcpArgumentPlaceholder}
                  value={arg}
                  disabled={ro}
                  onChange={(e) => set({ args: state.args.map((a, j) => (j === i ? e.target.value : a)) })}
                />
                {!ro && (
                  <button
                    type="button"
                    className="icon-button"
                    aria-label={t.common.remove}
                    onClick={() => set({ args: state.args.filter((_, j) => j !== i) })}
                  >
                    <Icon name="close" />
                  </button>
                )}
              </div>
            ))}
            {!ro && (
              <button type="button" className="link-button" onClick={() => set({ args: [...state.args, ''] })}>
                {s.mcpAddArgument}
              </button>
            )}
          </div>
          <div className="field">
            <span className="field-label">{s.mcpEnvVariables}</span>
            <KeyValueRows
              rows={state.env}
              keyPlaceholder={s.mcpEnvVariableName}
              valuePlaceholder={s.mcpEnvVariableValue}
              disabled={ro}
              removeLabel={t.common.remove}
              onChange={(env) => set({ env })}
            />
            {!ro && (
              <button type="button" className="link-button" onClick={() => set({ env: [...state.env, newRow()] })}>
                {s.mcpAddEnvVariable}
              </button>
            )}
          </div>
        </>
      ) : (
        <>
          <TextField
            label={s.mcpServerUrl}
            placeholder={state.transportType === 'sse' ? s.mcpServerUrlPlaceholderSse : s.mcpServerUrlPlaceholder}
            value={state.url}
            disabled={ro}
            onChange={(url) => set({ url })}
          />
          <div className="field">
            <span className="field-label">
              {s.mcpCustomHeaders} <span className="muted">{s.mcpCustomHeadersOptional}</span>
            </span>
            <KeyValueRows
              rows={state.headers}
              keyPlaceholder={HEADER_NAME}
              valuePlaceholder={HEADER_VALUE}
              disabled={ro}
              removeLabel={t.common.remove}
              onChange={(headers) => set({ headers })}
            />
            {!ro && (
              <button
                type="button"
                className="link-button"
                onClick={() => set({ headers: [...state.headers, newRow()] })}
              >
                {s.mcpAddCustomHeader}
              </button>
            )}
          </div>
        </>
      )}
    </ConnectorDialog>
  );
}
