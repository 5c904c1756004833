// The task view's right pane: what the user uploaded, what the agent produced, and the tool servers
// and skills it used.
import type { ReactNode } from 'react';
import type { AgentMessage, Attachment } from '../../agent/events';
import { useLanguage } from '../../i18n/useLanguage';
import { quoteAttachment } from './artifactQuote';
import { listedFiles, type Artifact } from './artifacts';
import { FailureNotice, useFailureNotice, useSystemOpeners, type ActionOutcome } from '../../components/FailureNotice';
import { parentFolder } from '../../shell/path';
import { CappedList, FileRow, PaneSection, type FileAction } from './PaneParts';
import { SkillsSection } from './SkillsSection';
import { ToolServersSection } from './ToolServersSection';
import { sharedParentFolder, uploadedMaterials, withUploadedText } from './uploadedMaterials';

export interface RightPaneProps {
  messages: AgentMessage[];
  artifacts: Artifact[];
  sessionFolder: string | null;
  /** The files listed under the artifacts, when the caller has them; else found from the three above. */
  listed?: Artifact[];
  selectedId?: string;
  /** Selects a file and opens its preview; an opening with the system that fails answers its text. */
  onOpen: (artifact: Artifact) => ActionOutcome;
  /** Offers an artifact to the prompt box as an attachment. */
  onQuote: (attachment: Attachment) => void;
  children?: ReactNode;
}

function useFolderAction() {
  const { t } = useLanguage();
  const { openPath } = useSystemOpeners();
  return (path: string | undefined): FileAction[] => {
    const folder = path ? parentFolder(path) : '';
    return folder ? [{ label: t.preview.openInFolder, icon: '↗', run: () => openPath(folder) }] : [];
  };
}

function UploadedMaterials({
  messages,
  selectedId,
  onOpen,
}: Pick<RightPaneProps, 'messages' | 'selectedId' | 'onOpen'>) {
  const { t } = useLanguage();
  const folderAction = useFolderAction();
  const { openPath } = useSystemOpeners();
  const folderNotice = useFailureNotice();
  const entries = uploadedMaterials(messages);
  const folder = sharedParentFolder(entries);
  if (entries.length === 0) return <p className="muted">{t.task.uploadedMaterialsDesc}</p>;
  return (
    <>
      {folder && (
        <button type="button" className="link-button" onClick={() => void folderNotice.run(() => openPath(folder))}>
          {t.task.openInFinder}
        </button>
      )}
      <FailureNotice text={folderNotice.text} onDismiss={folderNotice.dismiss} />
      <ul>
        {entries.map((entry) => (
          <FileRow
            key={entry.id}
            name={entry.name}
            title={entry.path}
            selected={entry.id === selectedId}
            onOpen={() => withUploadedText(entry).then(onOpen)}
            actions={[
              ...(entry.path
                ? [{ label: t.preview.openInSystemApp, icon: '⧉', run: () => openPath(entry.path as string) }]
                : []),
              ...folderAction(entry.path),
            ]}
          />
        ))}
      </ul>
    </>
  );
}

function Artifacts({
  messages,
  artifacts,
  sessionFolder,
  listed,
  selectedId,
  onOpen,
  onQuote,
}: Omit<RightPaneProps, 'children'>) {
  const { t } = useLanguage();
  const folderAction = useFolderAction();
  const shown = listed ?? listedFiles(artifacts, messages, sessionFolder);
  if (shown.length === 0) return <p className="muted">{t.task.noArtifacts}</p>;
  return (
    <CappedList
      items={shown}
      limit={10}
      className="artifact-list"
      testId="artifact-list"
      render={(a, i) => {
        const path = a.path;
        return (
          <FileRow
            key={`${i}:${a.id}`}
            name={a.name}
            title={path}
            selected={a.id === selectedId}
            onOpen={() => onOpen(a)}
            actions={
              path
                ? [
                    { label: t.preview.quoteInChat, icon: '❝', run: () => onQuote(quoteAttachment({ ...a, path })) },
                    ...folderAction(path),
                  ]
                : []
            }
          />
        );
      }}
    />
  );
}

export function RightPane({ children, ...props }: RightPaneProps) {
  const { t } = useLanguage();
  return (
    <aside className="right-pane" aria-label={t.task.workspace}>
      <PaneSection title={t.task.workspace}>
        <PaneSection title={t.task.uploadedMaterials}>
          <UploadedMaterials {...props} />
        </PaneSection>
      </PaneSection>
      <PaneSection title={t.task.artifacts}>
        <Artifacts {...props} />
      </PaneSection>
      <PaneSection title={t.task.tools} defaultOpen={false}>
        <ToolServersSection messages={props.messages} />
      </PaneSection>
      <PaneSection title={t.task.skills} defaultOpen={false}>
        <SkillsSection messages={props.messages} onOpen={props.onOpen} />
      </PaneSection>
      {children}
    </aside>
  );
}
