// The local API server's preview endpoints: a project's development server run for one task.
import { appFetch } from '../../service/appFetch';
import { API_BASE_URL } from '../../service/apiBase';

export type PreviewStatus = 'idle' | 'starting' | 'running' | 'error';

export interface PreviewRecord {
  status?: string;
  url?: string | null;
  hostPort?: number | null;
  error?: string | null;
}

const previewUrl = (path: string) => `${API_BASE_URL}/preview${path}`;
const postJson = (body: unknown): RequestInit => ({ method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body) });

/** The status record of a reply, or the failure text built from the reply's error or status text. */
async function readRecord(reply: Response, failure: string): Promise<PreviewRecord> {
  const body = (await reply.json().catch(() => ({}))) as PreviewRecord;
  if (!reply.ok) throw new Error(body.error || `${failure}: ${reply.statusText}`);
  return body;
}

export const fetchPreviewStatus = async (taskId: string) =>
  readRecord(await appFetch(previewUrl(`/status/${encodeURIComponent(taskId)}`)), 'Failed to read preview status');

export const startPreviewServer = async (taskId: string, workDir: string) =>
  readRecord(await appFetch(previewUrl('/start'), postJson({ taskId, workDir })), 'Failed to start preview');

export const stopPreviewServer = async (taskId: string) =>
  readRecord(await appFetch(previewUrl('/stop'), postJson({ taskId })), 'Failed to stop preview');

/** Whether the machine can run a project's development server. */
export async function isNodeAvailable(): Promise<boolean> {
  try {
    const reply = await appFetch(previewUrl('/node-available'));
    const body = (await reply.json().catch(() => ({}))) as { available?: boolean };
    return reply.ok && body.available === true;
  } catch {
    return false;
  }
}

/** The working folder of a live preview: the session folder, else the "/sessions/<name>" prefix of the first such artifact path. */
export function previewWorkingDir(sessionFolder: string | null, paths: (string | undefined)[]): string | null {
  if (sessionFolder) return sessionFolder;
  for (const path of paths) {
    const match = path?.match(/^(.*?\/sessions\/[^/]+)/);
    if (match) return match[1];
  }
  return null;
}
