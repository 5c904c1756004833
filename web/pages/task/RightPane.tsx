import type { AgentMessage } from '../../agent/events';
import { useLanguage } from '../../i18n/LanguageProvider';
import type { Artifact } from './artifacts';
import { openWithSystem, parentFolder } from './filesApi';
import { uploadedMaterials } from './uploadedMaterials';

function FileEntry({ name, path }: { name: string; path?: string }) {
  const { t } = useLanguage();
  return (
    <li className="file-entry">
      <button type="button" className="link-button" disabled={!path} onClick={() => path && void openWithSystem(path)} title={t.preview.openInSystemApp}>{name}</button>
      {path && <button type="button" className="icon-button" onClick={() => void openWithSystem(parentFolder(path))} title={t.preview.openInFolder} aria-label={t.preview.openInFolder}>↗</button>}
    </li>
  );
}

/** The task's files: what the user uploaded and what the agent produced, opened with the system. */
export function RightPane({ messages, artifacts }: { messages: AgentMessage[]; artifacts: Artifact[] }) {
  const { t } = useLanguage();
  const uploaded = uploadedMaterials(messages);
  return (
    <aside className="right-pane" aria-label={t.task.workspace}>
      <h3>{t.task.workspace}</h3>
      <h4>{t.task.uploadedMaterials}</h4>
      {uploaded.length === 0 ? <p className="muted">{t.task.uploadedMaterialsDesc}</p> : <ul>{uploaded.map((u) => <FileEntry key={u.id} name={u.name} path={u.path} />)}</ul>}
      <h4>{t.task.artifacts}</h4>
      {artifacts.length === 0 ? <p className="muted">{t.task.noArtifacts}</p> : <ul data-testid="artifact-list">{artifacts.map((a) => <FileEntry key={a.id} name={a.name} path={a.path} />)}</ul>}
    </aside>
  );
}
