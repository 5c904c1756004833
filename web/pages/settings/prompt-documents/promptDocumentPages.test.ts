import { base64ToBytes } from '../../../shell/base64';
import { parseFrontMatter } from '../../../preview/frontMatter';
import { buildEditLaunch, documentIndustryLabel, promptDocumentPages, workOrderText } from './promptDocumentPages';

const LABEL = 'Current Industry';

describe('documentIndustryLabel', () => {
  it.each([
    ['industry wins over the domain', 'industry: academic\napplicable_domain: medicine', 'vorendale', 'academic'],
    ['the domain when there is no industry', 'applicable_domain: medicine\nname: Soul', 'vorendale', 'medicine'],
    ['"legal" reads as the legal trade', 'industry: legal', 'vorendale', '法律行业'],
    ['the legal domain too', 'applicable_domain: legal', 'vorendale', '法律行业'],
    ['the name without either', 'name: 学术场景 Soul', 'vorendale', '学术场景 Soul'],
    ['the legal edition without entries', 'id: x', 'dunmoral', '法律行业'],
    ['the label itself otherwise', 'id: x', 'vorendale', LABEL],
  ])('%s', (_, block, clientApp, want) => {
    const { fields } = parseFrontMatter(`---\n${block}\n---\n# Body`);
    expect(documentIndustryLabel(fields, clientApp, LABEL)).toBe(want);
  });

  it('reads the shipped defaults as the academic trade', () => {
    for (const page of Object.values(promptDocumentPages))
      expect(documentIndustryLabel(parseFrontMatter(page.defaultText()).fields, 'vorendale', LABEL)).toBe('academic');
  });
});

describe('the edit-with-AI task', () => {
  it('writes the work order line for line', () => {
    expect(workOrderText(promptDocumentPages.agents, '  写得更短  ', '---\nid: a\n---\n# Agents')).toBe(
      [
        '# 文档修改任务单',
        '',
        '- 文档名称：AGENTS.md',
        '- 页面名称：工作方式',
        '- 修改对象：定义智能体在当前行业里该如何做事',
        '',
        '## 修改要求',
        '写得更短',
        '',
        '## 当前文档',
        '```md',
        '---\nid: a\n---\n# Agents',
        '```',
        '',
        '## 输出要求',
        '- 请直接输出一份完整的新版 Markdown 文档。',
        '- 不要只给片段或差异说明。',
        '- 如果信息不足，请先提出最少必要问题。',
      ].join('\n'),
    );
  });

  it('launches a task of its own session with the prompt, the work order and the edit record', () => {
    const launch = buildEditLaunch(promptDocumentPages.soul, ' 更严格 ', '# Soul 原则', () => 'abcdefghij');
    expect(launch.taskId).toBe('abcdefghij-task-01');
    const { attachments, ...rest } = launch.state;
    expect(rest).toEqual({
      prompt: '请根据随附的“决策原则修改任务单”，完成本次文档修订，并输出一份完整新版文档供我确认。',
      sessionId: 'abcdefghij',
      taskIndex: 1,
      promptDocumentEdit: {
        kind: 'soul',
        fileLabel: 'SOUL.md',
        menuLabel: '决策原则',
        title: '定义智能体做决定时最优先遵守的原则',
        request: '更严格',
      },
    });
    expect(attachments).toHaveLength(1);
    const [order] = attachments!;
    expect(order).toMatchObject({
      id: 'prompt-document-soul',
      type: 'file',
      name: '决策原则修改任务单.md',
      mimeType: 'text/markdown',
    });
    const prefix = 'data:text/markdown;base64,';
    expect(order.data.startsWith(prefix)).toBe(true);
    const decoded = new TextDecoder().decode(base64ToBytes(order.data.slice(prefix.length)));
    expect(decoded).toBe(workOrderText(promptDocumentPages.soul, '更严格', '# Soul 原则'));
  });
});
