import type { AgentMessage } from '../../agent/events';

export interface UploadedEntry {
  id: string;
  name: string;
  path: string;
}

const isUrl = (data: string) => /^(data:|https?:|blob:)/.test(data);
const key = (text: string) => text.replace(/\\/g, '/').toLowerCase();

/** The files the user attached to the task's messages, each once (by path, else name, else id). */
export function uploadedMaterials(messages: AgentMessage[]): UploadedEntry[] {
  const seen = new Set<string>();
  const entries: UploadedEntry[] = [];
  for (const m of messages) {
    if (m.type !== 'user') continue;
    for (const a of m.attachments ?? []) {
      const path = a.path || (a.data && !isUrl(a.data) ? a.data : '');
      if (!path) continue;
      const k = key(path || a.name || a.id);
      if (seen.has(k)) continue;
      seen.add(k);
      entries.push({ id: a.id, name: a.name, path });
    }
  }
  return entries;
}
