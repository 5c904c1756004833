import { renderHook, waitFor } from '@testing-library/react';
import type { TaskLaunchState } from '../../agent/launchState';
import { useSkillRegistryRefresh, type RunState } from './useSkillRegistryRefresh';

const createSkill: TaskLaunchState = {
  draftPrompt: 'make a skill',
  sessionId: 's1',
  taskIndex: 1,
  refreshSkillsRegistryOnComplete: true,
  newSkillSourceType: 'self_created',
};
const idle: RunState = { messageCount: 0, isRunning: false, phase: 'idle' };
const running: RunState = { messageCount: 2, isRunning: true, phase: 'executing' };
const awaitingApproval: RunState = { messageCount: 2, isRunning: false, phase: 'awaiting_approval' };
const ended: RunState = { messageCount: 5, isRunning: false, phase: 'idle' };

function installBridge(reply: () => Promise<unknown> = async () => ({ skills: [] })) {
  const invoke = vi.fn(reply);
  window.__VORENDALE_IPC__ = { invoke };
  return invoke;
}

function renderRefresh(launch: TaskLaunchState, run: RunState, taskId: string | undefined) {
  return renderHook(
    (props: { taskId?: string; run: RunState }) => useSkillRegistryRefresh(props.taskId, launch, props.run),
    { initialProps: { taskId, run } },
  );
}

describe('useSkillRegistryRefresh', () => {
  let logged: ReturnType<typeof vi.spyOn>;
  beforeEach(() => {
    logged = vi.spyOn(console, 'error').mockImplementation(() => {});
  });
  afterEach(() => {
    delete window.__VORENDALE_IPC__;
  });

  it('refreshes once, after the run has ended, never while running or while a plan waits for approval', async () => {
    const invoke = installBridge();
    const { rerender } = renderRefresh(createSkill, idle, 's1-task-01');
    for (const run of [running, awaitingApproval, running]) rerender({ taskId: 's1-task-01', run });
    expect(invoke).not.toHaveBeenCalled();

    rerender({ taskId: 's1-task-01', run: ended });
    await waitFor(() => expect(invoke).toHaveBeenCalledTimes(1));
    expect(invoke).toHaveBeenCalledWith('refresh_installed_skills_registry', {
      defaultSourceTypeForNew: 'self_created',
    });

    // A follow-up turn of the same task does not refresh again; another task with the flag does.
    rerender({ taskId: 's1-task-01', run: running });
    rerender({ taskId: 's1-task-01', run: { ...ended, messageCount: 9 } });
    rerender({ taskId: 's2-task-01', run: ended });
    await waitFor(() => expect(invoke).toHaveBeenCalledTimes(2));
    expect(logged).not.toHaveBeenCalled();
  });

  it('logs a failure (outside the desktop shell too) and tries again when the next run ends', async () => {
    const { rerender } = renderRefresh(createSkill, ended, 's1-task-01');
    await waitFor(() =>
      expect(logged).toHaveBeenCalledWith(
        '[TaskDetail] Failed to refresh installed skills registry after task completion:',
        expect.any(Error),
      ),
    );

    const invoke = installBridge(() => Promise.reject('Failed to write registry'));
    rerender({ taskId: 's1-task-01', run: running });
    rerender({ taskId: 's1-task-01', run: ended });
    await waitFor(() => expect(logged).toHaveBeenCalledWith(expect.any(String), 'Failed to write registry'));

    invoke.mockImplementation(async () => ({ skills: [] }));
    rerender({ taskId: 's1-task-01', run: running });
    rerender({ taskId: 's1-task-01', run: ended });
    await waitFor(() => expect(invoke).toHaveBeenCalledTimes(2));
  });

  it.each<[string, TaskLaunchState, RunState, string | undefined]>([
    ['a task launched without the flag', { draftPrompt: 'use a skill', sessionId: 's1' }, ended, 's1-task-01'],
    ['a task without messages', createSkill, idle, 's1-task-01'],
    ['no task id', createSkill, ended, undefined],
  ])('does nothing for %s', async (_, launch, run, taskId) => {
    const invoke = installBridge();
    renderRefresh(launch, run, taskId);
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(invoke).not.toHaveBeenCalled();
  });
});
