import { dictionaries } from './dictionaries';
import type { Dictionary } from './types';

function keyPaths(node: unknown, prefix = ''): string[] {
  if (typeof node === 'string') return [prefix];
  return Object.entries(node as Record<string, unknown>).flatMap(([key, child]) =>
    keyPaths(child, prefix ? `${prefix}.${key}` : key),
  );
}

function textAt(dictionary: Dictionary, path: string): string {
  return path.split('.').reduce<unknown>((node, key) => (node as Record<string, unknown>)[key], dictionary) as string;
}

const placeholders = (text: string) => (text.match(/\{\w+\}/g) ?? []).sort();
const en = dictionaries['en-US'];
const zh = dictionaries['zh-CN'];

describe('the two dictionaries', () => {
  it('have the same key paths in the same section order', () => {
    expect(keyPaths(zh)).toEqual(keyPaths(en));
    expect(Object.keys(en)).toEqual([
      'common',
      'nav',
      'home',
      'task',
      'preview',
      'settings',
      'library',
      'knowledge',
      'setup',
      'sidebar',
    ]);
  });

  it.each([
    ['common', 73],
    ['nav', 8],
    ['home', 22],
    ['task', 48],
    ['preview', 43],
    ['settings', 436],
    ['library', 27],
    ['knowledge', 27],
    ['setup', 41],
    ['sidebar', 18],
  ])('section %s holds %i texts', (section, count) => {
    expect(keyPaths(en[section as keyof Dictionary], section)).toHaveLength(count);
  });

  it('hold 743 non-empty texts each, with the same placeholders, each used at most once', () => {
    const paths = keyPaths(en);
    expect(paths).toHaveLength(743);
    for (const path of paths) {
      const [e, z] = [textAt(en, path), textAt(zh, path)];
      expect(e, path).not.toBe('');
      expect(z, path).not.toBe('');
      expect(placeholders(z), path).toEqual(placeholders(e));
      expect(new Set(placeholders(e)).size, path).toBe(placeholders(e).length);
    }
  });

  it.each([
    [
      'common.errors.internalError',
      'Internal server error. Please check log file: {logPath}',
      '服务内部错误，详情请查看日志文件：{logPath}',
    ],
    [
      'common.errors.connectionFailedFinal',
      'Unable to connect. Please check your network or try again later',
      '无法连接到服务，请检查网络或稍后再试',
    ],
    [
      'knowledge.uploadProgress.uploading',
      'Uploading {current}/{total}: {filename}',
      '正在添加 {current}/{total}: {filename}',
    ],
    ['library.chatsCountPlural', '{count} chats with Claude', '{count} 个对话'],
    ['setup.title', 'Welcome to Vorendale', '欢迎使用砚澜'],
    ['sidebar.logo.alt', 'Halvenor', '砚澜'],
    ['settings.soul', 'Decision Principles', '决策原则'],
  ])('%s keeps its fixed texts', (path, english, chinese) => {
    expect(textAt(en, path)).toBe(english);
    expect(textAt(zh, path)).toBe(chinese);
  });

  it('give the plural pairs one Chinese text', () => {
    for (const [one, many] of [
      ['minuteAgo', 'minutesAgo'],
      ['hourAgo', 'hoursAgo'],
      ['chatsCount', 'chatsCountPlural'],
    ]) {
      expect(zh.library[one as keyof Dictionary['library']]).toBe(zh.library[many as keyof Dictionary['library']]);
    }
  });
});

// Every text the product words itself, as it words it: English and, where it gives one, the Chinese text.
const productTexts: [path: string, english: string, chinese: string | null][] = [
  // the setup page
  ['setup.title', 'Welcome to Vorendale', '欢迎使用砚澜'],
  ['setup.subtitle', "Let's make sure you have all the required tools installed", null],
  ['setup.checkingEnvironment', 'Checking environment...', null],
  ['setup.checking', 'Checking dependencies...', null],
  ['setup.connecting', 'Connecting to service', null],
  ['setup.apiError', 'Unable to check dependencies', null],
  [
    'setup.apiErrorHint',
    'The background service may still be starting. Please wait a few seconds and retry. If the problem persists, try restarting the app.',
    null,
  ],
  ['setup.retry', 'Retry', null],
  ['setup.noDeps', 'No dependencies to check', null],
  ['setup.required', 'Required', null],
  ['setup.optional', 'Optional', null],
  ['setup.version', 'Version', null],
  ['setup.run', 'Run', null],
  ['setup.copy', 'Copy', null],
  ['setup.refresh', 'Refresh', null],
  ['setup.skipForNow', 'Skip for now', null],
  ['setup.continue', 'Continue', null],
  ['setup.installRequired', 'Install required tools', null],
  // the task view
  ['task.executionPlan', 'Execution Plan', null],
  ['task.startExecution', 'Start Execution', null],
  ['task.showSteps', 'Show {count} steps', null],
  ['task.stepsCount', 'Steps ({count})', '步骤 ({count})'],
  ['home.reply', 'Reply...', null],
  ['common.questionInput.needsInput', 'Your input is needed', null],
  ['task.configureModel', 'Configure Model', null],
  ['common.errors.configureApiKey', 'Go to Settings', null],
  ['task.uploadedMaterials', 'Uploaded materials', null],
  // the page frame, the settings dialog and the library
  ['settings.account', 'Account', null],
  ['settings.general', 'General', null],
  ['settings.soul', 'Decision Principles', '决策原则'],
  ['settings.agents', 'Working Style', '工作方式'],
  ['settings.workplace', 'Workspace', null],
  ['settings.model', 'Model', null],
  ['settings.data', 'Data', null],
  ['settings.about', 'About', null],
  ['settings.mcp', 'MCP', null],
  ['nav.newTask', 'New Conversation', null],
  ['nav.knowledgeBase', 'Knowledge Base', null],
  ['nav.skills', 'Skills', null],
  ['nav.dataEngine', 'Data Engine', null],
  ['nav.allTasks', 'All Conversations', null],
  ['nav.noTasksYet', 'No conversations yet', null],
  ['common.more', 'more...', null],
  ['sidebar.window.pinWindow', 'Pin window', null],
  ['sidebar.window.unpinWindow', 'Unpin window', null],
  ['sidebar.taskMenu.rename', 'Rename', null],
  ['sidebar.taskMenu.pin', 'Pin', null],
  ['sidebar.taskMenu.unpin', 'Unpin', null],
  ['common.favorite', 'Add to favorites', null],
  ['common.unfavorite', 'Remove from favorites', null],
  ['common.delete', 'Delete', null],
  ['sidebar.renameDialog.placeholder', 'Enter new title...', null],
  ['library.searchPlaceholder', 'Search your chats...', null],
  ['library.noChatsFound', 'No chats found', null],
  ['library.noChatsYet', 'No chats yet', null],
  ['library.untitled', 'Untitled', null],
  ['library.lastMessage', 'Last message', null],
  ['preview.openInFolder', 'Open in Folder', null],
  // texts shared by several screens
  ['common.errors.connectionFailed', 'Connection failed, retrying...', '连接服务失败，正在重试...'],
  [
    'common.errors.connectionFailedFinal',
    'Unable to connect. Please check your network or try again later',
    '无法连接到服务，请检查网络或稍后再试',
  ],
  ['common.errors.corsError', 'Request blocked. Please check service configuration', '请求被阻止，请检查服务配置'],
  ['common.errors.timeout', 'Request timed out. Please try again', '请求超时，请稍后再试'],
  ['common.errors.serverNotRunning', 'Service not running. Please start the app first', '服务未启动，请先启动应用'],
  ['common.errors.requestFailed', 'Request failed: {message}', '请求失败：{message}'],
  ['common.errors.retrying', 'Retrying ({attempt}/{max})...', '正在重试 ({attempt}/{max})...'],
  [
    'common.errors.retryInProgress',
    'A temporary issue occurred. Retrying automatically...',
    '刚刚出现了临时问题，正在自动重试...',
  ],
  [
    'common.errors.internalError',
    'Internal server error. Please check log file: {logPath}',
    '服务内部错误，详情请查看日志文件：{logPath}',
  ],
  [
    'common.errors.internalErrorNoLogPath',
    'Something went wrong internally. Please try again later',
    '服务暂时出现异常，请稍后再试',
  ],
  [
    'common.errors.customApiError',
    'Custom API ({baseUrl}) may not be compatible with Claude Code SDK. Please check the API configuration or try a different provider. Log file: {logPath}',
    '自定义 API ({baseUrl}) 可能与 Claude Code SDK 不兼容。请检查 API 配置或尝试其他服务商。日志文件：{logPath}',
  ],
  [
    'common.errors.modelNotConfigured',
    'AI model not configured. Please configure a custom model (API URL, API key, model name) before starting a conversation.',
    '尚未配置 AI 模型。请先配置自定义模型（API 地址、密钥、模型名称）后再开始对话。',
  ],
  [
    'common.errors.providerNotInstalled',
    'Required AI runtime dependency is missing. Please finish model or local CLI setup and try again',
    '缺少 AI 运行依赖，请先完成模型或本地 CLI 配置后再试',
  ],
  [
    'common.errors.apiKeyError',
    'AI model request failed. Please check your model configuration (API URL, API key, model name, etc.)',
    'AI 模型接口请求失败，请检查模型配置是否正确（API 地址、密钥、模型名称等）',
  ],
  [
    'common.errors.agentProcessError',
    'Agent encountered an error. Please check your model configuration and try again.',
    'Agent 运行遇到错误，请检查模型配置后重试',
  ],
  [
    'common.errors.temporaryUnavailable',
    'This request did not succeed. Please try again shortly',
    '本次请求未成功，请稍后再试',
  ],
  [
    'common.errors.providerNoResponse',
    'The AI service did not return any result for a long time. The upstream model service may be temporarily unavailable. Please try again shortly, or switch models and check service status if this persists.',
    'AI 服务长时间未返回结果，可能是上游模型服务暂时不可用。请稍后重试；如持续出现，可切换模型或检查服务状态。',
  ],
  [
    'common.errors.sessionPlanNotFound',
    'The current session state is no longer valid. Please start this request again',
    '当前会话状态已失效，请重新发起本次请求',
  ],
  ['common.deleteTaskConfirm', 'Are you sure you want to delete this task?', '确定要删除这个任务吗？'],
  [
    'common.deleteTaskDescription',
    'This action cannot be undone. All messages in this task will be permanently deleted.',
    '此操作无法撤销，任务中的所有消息将被永久删除。',
  ],
  [
    'common.progress.timeout',
    'Task taking too long, consider stopping and retrying',
    '处理时间过长，建议停止任务后重试',
  ],
  ['task.stepsCount', 'Steps ({count})', '步骤 ({count})'],
  ['home.selectedCount', '{count} file(s) selected', '已选择 {count} 个文件'],
  ['library.chatsCount', '{count} chat with Claude', '{count} 个对话'],
  ['library.chatsCountPlural', '{count} chats with Claude', '{count} 个对话'],
  [
    'knowledge.uploadProgress.uploading',
    'Uploading {current}/{total}: {filename}',
    '正在添加 {current}/{total}: {filename}',
  ],
  ['preview.openInApp', 'Open in {app}', '在 {app} 中打开'],
  ['settings.directoryStructure', 'Structure: {path}/sessions/[task-id]/', '结构: {path}/sessions/[task-id]/'],
  ['settings.skillsInstalledSuccess', 'Installed Skill: {name}', '已安装技能：{name}'],
  [
    'settings.dataClearTasksConfirm',
    'Are you sure you want to delete all tasks and messages? This action cannot be undone.',
    '确定要删除所有任务和消息吗？此操作无法撤销。',
  ],
  [
    'settings.dataClearSettingsConfirm',
    'Are you sure you want to reset all settings to defaults? This action cannot be undone.',
    '确定要将所有配置重置为默认值吗？此操作无法撤销。',
  ],
  [
    'settings.dataClearAllConfirm',
    'Are you sure you want to delete ALL data including tasks, messages, and settings? This action cannot be undone.',
    '确定要删除所有数据（包括任务、消息和设置）吗？此操作无法撤销。',
  ],
  ['setup.redirecting', 'Entering Vorendale...', '正在进入砚澜...'],
  [
    'sidebar.productDescription',
    'Halvenor, the intelligent academic assistant used by millions of scholars.',
    '砚澜，百万学者都在用的智能学术助手。',
  ],
  ['sidebar.logo.alt', 'Halvenor', '砚澜'],
  ['settings.aiPlatform', 'Vorendale', '砚澜'],
  [
    'common.errors.claudeCodeNotFound',
    'Claude Code is not installed or unavailable. Please configure a custom AI model in Settings, or install Claude Code (npm install -g @anthropic-ai/claude-code)',
    null,
  ],
  // the prompt document and data settings pages
  [
    'settings.soulHelper',
    'Keep this short and stable. Focus on principles such as verify facts first, prefer clear boundaries, and never fabricate authority.',
    '建议只写少量稳定原则，例如先核实事实、优先边界清晰、不要伪造依据。',
  ],
  [
    'settings.agentsHelper',
    'Use this for workflow rules: when to use a skill, what to clarify first, and how results should be presented.',
    '建议重点写工作流程，例如什么时候必须走技能流程、先补哪些信息、结果怎么输出。',
  ],
  ['settings.docFileLabel', 'Mapped File', '对应文件'],
  ['settings.currentIndustry', 'Current Industry', '当前行业'],
  ['settings.editTips', 'Editing Tips', '编辑建议'],
  [
    'settings.editTipShort',
    'Keep it concise. Prefer explicit rules over broad slogans.',
    '尽量保持简洁，优先写明确规则，不要写大段空泛口号。',
  ],
  [
    'settings.editTipStructure',
    'For professional tasks, define what to do first, what not to do, and how to degrade on failure.',
    '涉及专业任务时，优先写清楚“先做什么、不能做什么、失败怎么办”。',
  ],
  [
    'settings.editTipReview',
    'After editing, test it with a few real tasks before keeping it long term.',
    '修改后建议先用几个真实任务试跑，再决定是否长期保留。',
  ],
  ['settings.askAiToRewrite', 'Edit with AI', '交给 AI 帮我修改'],
  ['settings.documentEditorTitle', 'Markdown Editor', '正文编辑'],
  ['settings.documentEditorDescription', 'Changes apply immediately', '修改实时生效'],
  ['settings.hidePreview', 'Hide Preview', '隐藏预览'],
  ['settings.showPreview', 'Show Preview', '显示预览'],
  ['settings.restoreRecommended', 'Restore Recommended Draft', '恢复推荐内容'],
  ['settings.previewTitle', 'Live Preview', '实时预览'],
  [
    'settings.previewDescription',
    'Use this to check headings, lists, and overall readability.',
    '方便确认标题、列表和段落结构是否清晰。',
  ],
  ['settings.metadataTitle', 'Document Metadata', '文档头信息'],
  ['settings.aiEditDialogTitle', 'Edit this document with AI', '让 AI 帮你修改当前文档'],
  [
    'settings.aiEditDialogDescription',
    'Describe how you want it changed. AI will generate a full revised version, and the system will only apply it after your confirmation.',
    '写清楚你希望怎么改。AI 会基于当前文档生成一份完整新版，等你确认后再自动更新到设置中。',
  ],
  [
    'settings.aiEditDialogPlaceholder',
    'For example: make the boundary rules clearer and require explicit clarification when information is missing.',
    '例如：把边界规则写得更明确，并补充信息不足时必须先追问的要求。',
  ],
  ['settings.startAiEdit', 'Start Editing', '开始修改'],
  [
    'settings.dataDescription',
    'Manage your data: export backups, import data, or clear all data.',
    '管理您的数据：导出备份、导入数据或清空所有数据。',
  ],
  ['settings.dataExport', 'Export Data', '导出数据'],
  [
    'settings.dataExportDescription',
    'Export all tasks, messages, and settings to a JSON file.',
    '将所有任务、消息和设置导出为 JSON 文件。',
  ],
  ['settings.dataExportButton', 'Export', '导出'],
  ['settings.dataExporting', 'Exporting...', '导出中...'],
  ['settings.dataImport', 'Import Data', '导入数据'],
  [
    'settings.dataImportDescription',
    'Import data from a previously exported JSON file.',
    '从之前导出的 JSON 文件导入数据。',
  ],
  ['settings.dataImportButton', 'Import', '导入'],
  ['settings.dataImporting', 'Importing...', '导入中...'],
  ['settings.dataClear', 'Clear Data', '清空数据'],
  [
    'settings.dataClearDescription',
    'Permanently delete all data. This action cannot be undone.',
    '永久删除所有数据。此操作无法撤销。',
  ],
  ['settings.dataClearButton', 'Clear', '清空'],
  ['settings.dataClearing', 'Clearing...', '清空中...'],
  ['settings.dataSuccess', 'Success', '成功'],
  ['settings.dataClearConfirmTitle', 'Clear Data', '清空数据'],
  ['settings.dataClearConfirmDescription', 'Choose what data you want to clear:', '选择您要清空的数据：'],
  ['settings.dataClearTasksOnly', 'Clear Tasks Only', '仅清空任务'],
  [
    'settings.dataClearTasksOnlyDescription',
    'Delete all tasks and messages, keep settings',
    '删除所有任务和消息，保留设置',
  ],
  ['settings.dataClearSettingsOnly', 'Clear Settings Only', '仅清空配置'],
  [
    'settings.dataClearSettingsOnlyDescription',
    'Reset all settings to defaults, keep tasks',
    '重置所有配置为默认值，保留任务',
  ],
  ['settings.dataClearAll', 'Clear All Data', '清空所有数据'],
  ['settings.dataClearAllDescription', 'Delete all tasks, messages, and settings', '删除所有任务、消息和设置'],
  ['settings.dataConfirmTitle', 'Confirm', '确认'],
  ['settings.dataConfirmClear', 'Yes, Clear', '确定清空'],
  ['settings.dataCancel', 'Cancel', '取消'],
  // the about page and its update dialogs
  ['settings.downloadNewVersion', 'Upgrade', null],
  ['settings.pleaseLoginFirst', 'Please log in', null],
  ['settings.checkingVersion', 'Checking version', null],
  ['settings.downloadingLatestVersion', 'Downloading', null],
  ['settings.openDownloadFolder', 'Open download folder', null],
  ['settings.checkFailedRetry', 'Check failed, retry', null],
  ['settings.downloadLatestVersion', 'Download latest version', null],
  ['settings.alreadyLatestVersion', 'Already up to date', null],
  ['settings.packageSavedTo', 'Package saved to', null],
  ['settings.latestVersionLabel', 'Latest version', null],
  ['settings.downloadProgressPreparing', 'Preparing download', null],
  [
    'settings.packageAlreadyDownloadedPrompt',
    'This package already exists locally. Click "OK" to download it again, or "Cancel" to open the download folder.',
    null,
  ],
  ['settings.downloadLatestVersionFailed', 'Download failed, please try again', null],
  ['settings.downloadDialogTitle', 'Download Update', null],
  ['settings.downloadDialogDescription', 'A new version is available. Confirm to start downloading the package.', null],
  ['settings.downloadDialogDownloadingDescription', 'Downloading the update package. This may take a while.', null],
  ['settings.downloadDialogVersionLabel', 'Version', null],
  ['settings.downloadDialogSizeLabel', 'Package Size', null],
  ['settings.downloadDialogLater', 'Not Now', null],
  ['settings.downloadDialogNow', 'Download Now', null],
  ['settings.installReadyDialogTitle', 'Ready To Install', null],
  [
    'settings.installReadyDialogDescription',
    'The package has been downloaded and the folder is already open. Quit the current version before manually opening the new one.',
    null,
  ],
  ['settings.installReadyDialogLater', 'Later', null],
  ['settings.installReadyDialogQuitNow', 'Quit Current App', null],
];

describe('the texts of the screens', () => {
  it.each(productTexts)('%s reads as the product words it', (path, english, chinese) => {
    expect(textAt(en, path)).toBe(english);
    if (chinese !== null) expect(textAt(zh, path)).toBe(chinese);
  });
});
