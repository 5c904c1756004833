import { describe, expect, it } from 'vitest';
import { registryEntry } from './testing';
import { createSkillLaunch, newConversationId, skillTaskLaunch, skillUsePrompt } from './skillLaunch';

describe('starting a task from a skill', () => {
  it('writes the use prompt in ten lines, with the fallbacks for an empty description and category', () => {
    const prompt = skillUsePrompt(registryEntry('paper-reader', { name: '论文阅读', version: '1.2.0' }));
    expect(prompt.split('\n')).toEqual([
      '请使用技能「论文阅读」协助我完成任务。',
      '',
      '当前技能信息：',
      '- 名称：论文阅读',
      '- Code：paper-reader',
      '- 描述：暂无描述',
      '- 分类：未分类',
      '- 版本：1.2.0',
      '',
      '我的具体需求如下：',
    ]);
    const full = skillUsePrompt(registryEntry('p', { description: 'Reads', category: 'research' }));
    expect(full).toContain('- 描述：Reads\n- 分类：research\n');
  });

  it('makes a fresh ten-character URL-safe conversation id and the first task of it', () => {
    const ids = new Set(Array.from({ length: 50 }, () => newConversationId()));
    expect(ids.size).toBe(50);
    for (const id of ids) expect(id).toMatch(/^[A-Za-z0-9_-]{10}$/);

    const { route, state } = skillTaskLaunch(registryEntry('paper'));
    const taskId = new URLSearchParams(route.split('?')[1]).get('taskId');
    expect(route.startsWith('/task?taskId=')).toBe(true);
    expect(taskId).toMatch(/^[A-Za-z0-9_-]{10}-task-01$/);
    expect(taskId).toBe(`${state.sessionId}-task-01`);
    expect(state).toMatchObject({ taskIndex: 1 });
    expect(state.refreshSkillsRegistryOnComplete).toBeUndefined();
  });

  it('asks the task view to refresh the registry after the create-skill run', () => {
    const { route, state } = createSkillLaunch();
    expect(new URLSearchParams(route.split('?')[1]).get('taskId')).toMatch(/^[A-Za-z0-9_-]{10}-task-01$/);
    expect(state).toEqual({
      draftPrompt: '使用 skill-creator 帮我创建技能，要求如下：',
      sessionId: state.sessionId,
      taskIndex: 1,
      refreshSkillsRegistryOnComplete: true,
      newSkillSourceType: 'self_created',
    });
  });
});
