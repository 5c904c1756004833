// The two prompt document pages (decision principles and working style): what each page names, the
// industry shown beside the file, and the task that asks the agent to revise a document.
import type { Attachment } from '../../../agent/events';
import type { PromptDocumentEdit, TaskLaunchState } from '../../../agent/launchState';
import { randomBase36 } from '../../../agent/taskIds';
import { bytesToBase64 } from '../../../shell/base64';
import { defaultPromptDocuments } from '../../../settings/defaults';
import type { PromptDocumentKind, Settings } from '../../../settings/types';
import type { FrontMatterField } from '../../../preview/frontMatter';

export interface PromptDocumentPage {
  kind: PromptDocumentKind;
  fileLabel: string;
  menuLabel: string;
  title: string;
  description: string;
  /** The settings field that keeps the last known text of the document. */
  field: 'soulMarkdown' | 'agentsMarkdown';
  /** The dictionary key of the page's advice text. */
  helperKey: 'soulHelper' | 'agentsHelper';
  defaultText: () => string;
}

export const promptDocumentPages: Record<PromptDocumentKind, PromptDocumentPage> = {
  soul: {
    kind: 'soul',
    fileLabel: 'SOUL.md',
    menuLabel: '决策原则',
    title: '定义智能体做决定时最优先遵守的原则',
    description:
      '这里适合写稳定、长期有效的原则，比如先核实事实、遇到高风险任务先澄清、不要伪造依据。它会影响所有新对话。',
    field: 'soulMarkdown',
    helperKey: 'soulHelper',
    defaultText: () => defaultPromptDocuments.soul,
  },
  agents: {
    kind: 'agents',
    fileLabel: 'AGENTS.md',
    menuLabel: '工作方式',
    title: '定义智能体在当前行业里该如何做事',
    description:
      '这里适合写任务边界、何时必须走技能流程、信息不足时先追问什么、以及结果要如何包装。它对应当前用户所在行业，不是多角色切换。',
    field: 'agentsMarkdown',
    helperKey: 'agentsHelper',
    defaultText: () => defaultPromptDocuments.agents,
  },
};

const LEGAL = '法律行业';

/** The text the editor starts with: the settings field, or the page's default when the field is empty. */
export function initialEditorText(page: PromptDocumentPage, settings: Settings): string {
  const stored = settings[page.field];
  return typeof stored === 'string' && stored !== '' ? stored : page.defaultText();
}

/**
 * The industry a document is written for: its `industry`, else its `applicable_domain` ("legal" read
 * as the legal trade); else its `name`; else the legal trade for that edition; else the label itself.
 */
export function documentIndustryLabel(fields: FrontMatterField[], clientApp: string, labelText: string): string {
  const entry = (key: string) => fields.find((f) => f.key === key)?.value ?? '';
  const industry = entry('industry') || entry('applicable_domain');
  if (industry) return industry === 'legal' ? LEGAL : industry;
  const name = entry('name');
  if (name) return name;
  return clientApp === 'dunmoral' ? LEGAL : labelText;
}

export const editPrompt = (menuLabel: string) =>
  `请根据随附的“${menuLabel}修改任务单”，完成本次文档修订，并输出一份完整新版文档供我确认。`;

/** The Markdown of the work order sent with the edit request. */
export function workOrderText(page: PromptDocumentPage, request: string, currentText: string): string {
  return [
    '# 文档修改任务单',
    '',
    `- 文档名称：${page.fileLabel}`,
    `- 页面名称：${page.menuLabel}`,
    `- 修改对象：${page.title}`,
    '',
    '## 修改要求',
    request.trim(),
    '',
    '## 当前文档',
    '```md',
    currentText,
    '```',
    '',
    '## 输出要求',
    '- 请直接输出一份完整的新版 Markdown 文档。',
    '- 不要只给片段或差异说明。',
    '- 如果信息不足，请先提出最少必要问题。',
  ].join('\n');
}

function markdownDataUrl(text: string): string {
  return `data:text/markdown;base64,${bytesToBase64(new TextEncoder().encode(text))}`;
}

export interface EditLaunch {
  taskId: string;
  state: TaskLaunchState;
}

/** The new task that revises the document: its id and the launch state the task view starts it from. */
export function buildEditLaunch(
  page: PromptDocumentPage,
  request: string,
  currentText: string,
  random: (count: number) => string = randomBase36,
): EditLaunch {
  const edit: PromptDocumentEdit = {
    kind: page.kind,
    fileLabel: page.fileLabel,
    menuLabel: page.menuLabel,
    title: page.title,
    request: request.trim(),
  };
  const sessionId = random(10);
  const workOrder: Attachment = {
    id: `prompt-document-${page.kind}`,
    type: 'file',
    name: `${page.menuLabel}修改任务单.md`,
    mimeType: 'text/markdown',
    data: markdownDataUrl(workOrderText(page, request, currentText)),
  };
  return {
    taskId: `${sessionId}-task-01`,
    state: {
      prompt: editPrompt(page.menuLabel),
      attachments: [workOrder],
      sessionId,
      taskIndex: 1,
      promptDocumentEdit: edit,
    },
  };
}
