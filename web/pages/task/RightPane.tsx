import type { ReactNode } from 'react';
import type { AgentMessage } from '../../agent/events';
import { useLanguage } from '../../i18n/LanguageProvider';
import type { Artifact } from './artifacts';
import { openWithSystem, parentFolder } from './filesApi';
import { uploadedMaterials } from './uploadedMaterials';

function FileEntry({ name, path, onSelect, selected }: { name: string; path?: string; onSelect?: () => void; selected?: boolean }) {
  const { t } = useLanguage();
  return (
    <li className={`file-entry${selected ? ' selected' : ''}`}>
      <button type="button" className="link-button" disabled={!path} onClick={() => path && void openWithSystem(path)} title={t.preview.openInSystemApp}>{name}</button>
      {path && <button type="button" className="icon-button" onClick={() => void openWithSystem(parentFolder(path))} title={t.preview.openInFolder} aria-label={t.preview.openInFolder}>↗</button>}
      {onSelect && <button type="button" className="icon-button" onClick={onSelect} aria-pressed={selected} title={t.preview.livePreview} aria-label={t.preview.livePreview}>▶</button>}
    </li>
  );
}

export interface RightPaneProps {
  messages: AgentMessage[];
  artifacts: Artifact[];
  /** Offered for artifacts of type "html": selects the artifact for the live preview. */
  onSelectHtml?: (artifact: Artifact) => void;
  selectedId?: string;
  children?: ReactNode;
}

/** The task's files: what the user uploaded and what the agent produced, opened with the system. */
export function RightPane({ messages, artifacts, onSelectHtml, selectedId, children }: RightPaneProps) {
  const { t } = useLanguage();
  const uploaded = uploadedMaterials(messages);
  return (
    <aside className="right-pane" aria-label={t.task.workspace}>
      <h3>{t.task.workspace}</h3>
      <h4>{t.task.uploadedMaterials}</h4>
      {uploaded.length === 0 ? <p className="muted">{t.task.uploadedMaterialsDesc}</p> : <ul>{uploaded.map((u) => <FileEntry key={u.id} name={u.name} path={u.path} />)}</ul>}
      <h4>{t.task.artifacts}</h4>
      {artifacts.length === 0 ? <p className="muted">{t.task.noArtifacts}</p> : <ul data-testid="artifact-list">{artifacts.map((a) => <FileEntry key={a.id} name={a.name} path={a.path} selected={a.id === selectedId} onSelect={onSelectHtml && a.type === 'html' ? () => onSelectHtml(a) : undefined} />)}</ul>}
      {children}
    </aside>
  );
}
