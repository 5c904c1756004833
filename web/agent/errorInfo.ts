/** Structured error information of a failed agent run, as the local API server sends it. */
export interface AgentErrorInfo {
  code: string;
  category: string;
  retryable: boolean;
  userMessageKey: string;
}

/** Accepts a value only when all four fields have exactly their types. */
export function isAgentErrorInfo(value: unknown): value is AgentErrorInfo {
  if (value === null || typeof value !== 'object') return false;
  const v = value as Record<string, unknown>;
  return (
    typeof v.code === 'string' &&
    typeof v.category === 'string' &&
    typeof v.retryable === 'boolean' &&
    typeof v.userMessageKey === 'string'
  );
}

/** A stored error text that holds the JSON of an `AgentErrorInfo`, else null. */
export function parseAgentErrorInfo(text: string | null | undefined): AgentErrorInfo | null {
  if (!text) return null;
  try {
    const value: unknown = JSON.parse(text);
    return isAgentErrorInfo(value) ? value : null;
  } catch {
    return null;
  }
}
