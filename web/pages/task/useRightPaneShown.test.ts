import { act, renderHook } from '@testing-library/react';
import type { AgentMessage } from '../../agent/events';
import type { Artifact } from './artifacts';
import { useArtifactSelection } from './useArtifactSelection';
import { paneWanted, useRightPaneShown } from './useRightPaneShown';

const doc: Artifact = { id: 'd', name: 'r.md', type: 'markdown', path: '/s/r.md' };
const use = (name: string): AgentMessage => ({ type: 'tool_use', id: name, name });

describe('the right pane', () => {
  it.each<[string, Artifact[], string | null, AgentMessage[], boolean]>([
    ['artifacts', [doc], null, [], true],
    ['a file tool with a working folder', [], '/s', [use('Glob')], true],
    ['a tool-server tool', [], '/s', [use('mcp__zotero__search')], true],
    ['a skill', [], '/s', [use('Skill')], true],
    ['a file tool without a working folder', [], null, [use('Read')], false],
    ['only other tools', [], '/s', [use('WebSearch')], false],
  ])('is wanted for %s: %s', (_, artifacts, folder, messages, wanted) => {
    expect(paneWanted(artifacts, folder, messages)).toBe(wanted);
  });

  it('opens by itself once per task after loading and stays closed once the user closed it', () => {
    const { result, rerender } = renderHook((p) => useRightPaneShown(p.taskId, p.loading, p.wanted), {
      initialProps: { taskId: 't1', loading: true, wanted: true },
    });
    expect(result.current.shown).toBe(false);
    rerender({ taskId: 't1', loading: false, wanted: true });
    expect(result.current.shown).toBe(true);
    act(() => result.current.toggle());
    rerender({ taskId: 't1', loading: false, wanted: false });
    rerender({ taskId: 't1', loading: false, wanted: true });
    expect(result.current.shown).toBe(false);

    rerender({ taskId: 't2', loading: false, wanted: false });
    expect(result.current.shown).toBe(false);
    rerender({ taskId: 't2', loading: false, wanted: true });
    expect(result.current.shown).toBe(true);
    rerender({ taskId: 't1', loading: false, wanted: true });
    expect(result.current.shown).toBe(false);
  });

  it('folds first in a window without room: it waits for room to open by itself, and stays open only where the user opened it', () => {
    const { result, rerender } = renderHook((p) => useRightPaneShown('t1', false, true, p.roomy), {
      initialProps: { roomy: false },
    });
    expect(result.current.shown).toBe(false);
    rerender({ roomy: true });
    expect(result.current.shown).toBe(true);
    rerender({ roomy: false });
    expect(result.current.shown).toBe(false);
    act(() => result.current.toggle());
    expect(result.current.shown).toBe(true);
    rerender({ roomy: true });
    rerender({ roomy: false });
    expect(result.current.shown).toBe(true);
  });

  it('selects the first artifact without opening it, clears on an empty list and on a task change', () => {
    const other: Artifact = { id: 'o', name: 'o.pdf', type: 'pdf', path: '/s/o.pdf' };
    const { result, rerender } = renderHook((p) => useArtifactSelection(p.taskId, p.artifacts), {
      initialProps: { taskId: 't1', artifacts: [doc, other] },
    });
    expect(result.current).toMatchObject({ selected: doc, previewOpen: false });
    act(() => result.current.open(other));
    rerender({ taskId: 't1', artifacts: [doc, other] });
    expect(result.current).toMatchObject({ selected: other, previewOpen: true });
    rerender({ taskId: 't1', artifacts: [] });
    expect(result.current).toMatchObject({ selected: null, previewOpen: false });
    rerender({ taskId: 't1', artifacts: [doc] });
    expect(result.current).toMatchObject({ selected: doc, previewOpen: false });
    act(() => result.current.open(other));
    rerender({ taskId: 't2', artifacts: [] });
    expect(result.current).toMatchObject({ selected: null, previewOpen: false });
  });

  it('keeps a written file open while the list of artifacts is rebuilt empty', () => {
    const written: Artifact = { id: '/s/index.html', name: 'index.html', type: 'html', path: '/s/index.html' };
    const { result, rerender } = renderHook((p) => useArtifactSelection('t1', p.artifacts), {
      initialProps: { artifacts: [] as Artifact[] },
    });
    act(() => result.current.open(written));
    rerender({ artifacts: [] });
    expect(result.current).toMatchObject({ selected: written, previewOpen: true });
  });
});
