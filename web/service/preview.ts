// The local API server's preview endpoints: a project's development server run for one task.
import { appFetch } from './appFetch';
import { apiUrl, jsonPost } from './localApi';

export type PreviewStatus = 'idle' | 'starting' | 'running' | 'error';

export interface PreviewRecord {
  status?: string;
  url?: string | null;
  hostPort?: number | null;
  error?: string | null;
}

const previewUrl = (path: string) => apiUrl(`/preview${path}`);

/** The status record of a reply, or the failure text built from the reply's error or status text. */
async function readRecord(reply: Response, failure: string): Promise<PreviewRecord> {
  const body = (await reply.json().catch(() => ({}))) as PreviewRecord;
  if (!reply.ok) throw new Error(body.error || `${failure}: ${reply.statusText}`);
  return body;
}

export const fetchPreviewStatus = async (taskId: string) =>
  readRecord(await appFetch(previewUrl(`/status/${encodeURIComponent(taskId)}`)), 'Failed to read preview status');

export const startPreviewServer = async (taskId: string, workDir: string) =>
  readRecord(await appFetch(previewUrl('/start'), jsonPost({ taskId, workDir })), 'Failed to start preview');

export const stopPreviewServer = async (taskId: string) =>
  readRecord(await appFetch(previewUrl('/stop'), jsonPost({ taskId })), 'Failed to stop preview');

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
