// Opening a task's files with the system through the local API server.
import { agentUrl } from '../../agent/agentRequests';
import { postJson } from '../../agent/http';

export async function openWithSystem(path: string): Promise<void> {
  try {
    const reply = await fetch(agentUrl('/files/open'), postJson({ path, expandHome: true }));
    const body = (await reply.json().catch(() => ({}))) as { success?: boolean; error?: string };
    if (!reply.ok || body.success === false) console.error('Failed to open path:', body.error ?? reply.status);
  } catch (error) {
    console.error('Failed to open path:', error);
  }
}

export const parentFolder = (path: string) => path.slice(0, Math.max(path.lastIndexOf('/'), 1));
