// The requests about a session the server is running: ending its run and answering its permission request.
import { apiUrl, jsonPost } from '../service/localApi';

/** Asks the server to end the session's run; the reply is not read and a failed request is ignored. */
export async function stopAgentSession(serverSessionId: string): Promise<void> {
  await fetch(apiUrl(`/agent/stop/${encodeURIComponent(serverSessionId)}`), jsonPost()).catch(() => undefined);
}

/** Answers the session's pending permission request; a reply with an error status fails. */
export async function answerPermission(
  serverSessionId: string,
  permissionId: string,
  approved: boolean,
): Promise<void> {
  const response = await fetch(
    apiUrl('/agent/permission'),
    jsonPost({ sessionId: serverSessionId, permissionId, approved }),
  );
  if (!response.ok) throw new Error(`Failed to respond to permission: ${response.status}`);
}
