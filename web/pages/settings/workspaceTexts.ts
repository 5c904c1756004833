// Texts of the workspace page that stay Chinese in both languages, and its fixed failure texts.
export const executionCard = {
  title: '默认执行环境',
  text: '桌面端已固定为本机执行（`native`），不再提供默认沙盒切换入口。',
};

export const workspaceFailures = {
  workspace: 'Failed to open workspace',
  logFile: 'Failed to open log file',
  logDirectory: 'Failed to open log directory',
  exportFailed: 'Failed to export diagnostics',
  loading: 'Loading...',
};
