// The skills a conversation used: their folders as trees when the skills folders hold them, else their names.
import { useEffect, useState } from 'react';
import type { AgentMessage } from '../../agent/events';
import { useLanguage } from '../../i18n/useLanguage';
import type { Artifact } from './artifacts';
import type { FolderEntry } from '../../service/files';
import { FileTree } from './FileTree';
import { skillFolderTrees, usedSkillNames } from './skillTrees';

export function SkillsSection({
  messages,
  onOpen,
}: {
  messages: AgentMessage[];
  onOpen: (artifact: Artifact) => void;
}) {
  const { t } = useLanguage();
  const names = usedSkillNames(messages);
  const namesKey = names.join('\n');
  const [trees, setTrees] = useState<FolderEntry[] | null>(null);

  useEffect(() => {
    if (!namesKey) return;
    let current = true;
    setTrees(null);
    void skillFolderTrees(namesKey.split('\n')).then((found) => current && setTrees(found));
    return () => {
      current = false;
    };
  }, [namesKey]);

  if (names.length === 0) return <p className="muted">{t.task.noSkills}</p>;
  if (trees === null) return <p className="muted">{t.common.loading}</p>;
  if (trees.length === 0)
    return (
      <ul>
        {names.map((name) => (
          <li key={name}>{name}</li>
        ))}
      </ul>
    );
  return <FileTree roots={trees} onOpen={onOpen} />;
}
