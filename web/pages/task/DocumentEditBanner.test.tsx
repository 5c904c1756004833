import { fireEvent, render, screen } from '@testing-library/react';
import type { AgentMessage } from '../../agent/events';
import { updatePromptDocument } from '../../settings/promptDocuments';
import type { Settings } from '../../settings/types';
import type { PromptDocumentEdit } from '../../agent/launchState';
import { DocumentEditBanner } from './DocumentEditBanner';
import { DOCUMENT_EDIT } from './documentEditTexts';

vi.mock('../../settings/promptDocuments', () => ({ updatePromptDocument: vi.fn() }));
const update = vi.mocked(updatePromptDocument);

const edit: PromptDocumentEdit = {
  kind: 'agents',
  fileLabel: 'AGENTS.md',
  menuLabel: '工作方式',
  title: '定义智能体在当前行业里该如何做事',
  request: '把边界规则写得更明确',
};
const answer: AgentMessage[] = [
  { type: 'user', content: 'edit it' },
  { type: 'text', content: 'New version:\n\n```md\n# Working style\n\n- Ask first.\n```' },
];
const applyButton = () =>
  screen.getByRole('button', { name: new RegExp(`${DOCUMENT_EDIT.apply}|${DOCUMENT_EDIT.applied}`) });

function deferred() {
  let settle!: { resolve: (s: Settings) => void; reject: (e: unknown) => void };
  const promise = new Promise<Settings>((resolve, reject) => (settle = { resolve, reject }));
  return { promise, ...settle };
}

function renderBanner(props: { taskId?: string; messages?: AgentMessage[]; isRunning?: boolean } = {}) {
  const base = { taskId: 't1', messages: answer, isRunning: false, ...props };
  const view = render(<DocumentEditBanner edit={edit} {...base} />);
  return {
    ...view,
    rerenderWith: (next: typeof props) => view.rerender(<DocumentEditBanner edit={edit} {...base} {...next} />),
  };
}

describe('DocumentEditBanner', () => {
  beforeEach(() => {
    update.mockReset();
    vi.spyOn(console, 'error').mockImplementation(() => {});
  });

  it('shows the edit and offers the apply only when the run has ended with a candidate', () => {
    const { rerenderWith } = renderBanner({ messages: [{ type: 'user', content: 'edit it' }], isRunning: true });
    expect(screen.getByRole('heading', { name: `正在修改 ${edit.title}` })).toBeInTheDocument();
    expect(screen.getByText(`${DOCUMENT_EDIT.introBefore}AGENTS.md${DOCUMENT_EDIT.introAfter}`)).toBeInTheDocument();
    expect(screen.getByText(DOCUMENT_EDIT.request)).toBeInTheDocument();
    expect(screen.getByText(edit.request)).toBeInTheDocument();
    expect(screen.getByText(DOCUMENT_EDIT.waiting)).toBeInTheDocument();
    expect(applyButton()).toBeDisabled();

    rerenderWith({ messages: answer, isRunning: true });
    expect(screen.getByText(DOCUMENT_EDIT.candidateFound)).toBeInTheDocument();
    expect(applyButton()).toBeDisabled();
    rerenderWith({ messages: answer, isRunning: false });
    expect(applyButton()).toBeEnabled();
  });

  it('applies the candidate with the task as its source, with a spinner until the backup and write are done', async () => {
    const pending = deferred();
    update.mockReturnValue(pending.promise);
    renderBanner();
    fireEvent.click(applyButton());
    expect(update).toHaveBeenCalledWith('agents', '# Working style\n\n- Ask first.', { sourceTaskId: 't1' });
    expect(applyButton()).toBeDisabled();
    expect(applyButton().querySelector('.spinner')).not.toBeNull();

    pending.resolve({} as Settings);
    expect(await screen.findByRole('status')).toHaveTextContent(DOCUMENT_EDIT.success);
    expect(applyButton()).toHaveTextContent(DOCUMENT_EDIT.applied);
    expect(applyButton().querySelector('.spinner')).toBeNull();
  });

  it.each<[string, unknown, string]>([
    [
      'an error',
      new Error('Permission denied: /home/u/.vorendale/AGENTS.md'),
      'Permission denied: /home/u/.vorendale/AGENTS.md',
    ],
    ['a shell error text', 'Failed to write file', 'Failed to write file'],
    ['an error without a message', new Error(''), DOCUMENT_EDIT.failed],
    ['nothing', undefined, DOCUMENT_EDIT.failed],
  ])('shows the failure text for %s', async (_, failure, shown) => {
    update.mockRejectedValue(failure);
    renderBanner();
    fireEvent.click(applyButton());
    expect(await screen.findByRole('alert')).toHaveTextContent(shown);
    expect(applyButton()).toHaveTextContent(DOCUMENT_EDIT.apply);
    expect(applyButton()).toBeEnabled();
  });

  it('starts over when the task changes, and an apply finishing late leaves the new task alone', async () => {
    update.mockRejectedValueOnce(new Error('Disk full'));
    const { rerenderWith } = renderBanner();
    fireEvent.click(applyButton());
    await screen.findByRole('alert');
    rerenderWith({ taskId: 't2' });
    expect(screen.queryByRole('alert')).toBeNull();

    const pending = deferred();
    update.mockReturnValue(pending.promise);
    fireEvent.click(applyButton());
    rerenderWith({ taskId: 't3' });
    expect(applyButton()).toBeEnabled();
    pending.resolve({} as Settings);
    await pending.promise;
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(screen.queryByRole('status')).toBeNull();
    expect(applyButton()).toHaveTextContent(DOCUMENT_EDIT.apply);
  });
});
