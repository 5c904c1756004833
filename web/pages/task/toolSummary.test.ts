import { describe, expect, it } from 'vitest';
import { mainArgument, runningText, skillBadge, summarizeTool, truncateOutput, unwrapToolError } from './toolSummary';

describe('tool summaries', () => {
  it.each([
    ['Bash', 'a\n\nb\nc', false, '3 lines of output', 'success'],
    ['Bash', 'x'.repeat(90), false, `${'x'.repeat(80)}...`, 'success'],
    ['Read', '1\n2', false, 'Read 2 lines', 'success'],
    ['Write', 'ok', false, 'File created successfully', 'success'],
    ['Grep', 'No matches found', false, 'No matches found', 'success'],
    ['Glob', 'a\nb', false, 'Found 2 files', 'success'],
    ['WebFetch', 'abcd', false, 'Fetched 4 characters', 'success'],
    ['Other', '', false, '(No content)', 'success'],
    ['Other', 'a\nb', false, '2 lines', 'success'],
    ['Bash', '<tool_use_error>\nexit 1\n</tool_use_error>', true, 'exit 1', 'error'],
    ['Read', 'File does not exist.', true, 'File does not exist.', 'warning'],
    ['Grep', 'No files found', true, 'No files found', 'warning'],
    ['Skill', 'Launching skill: pptx', false, '技能已启动，等待执行与验证', 'warning'],
    ['Edit', '', true, 'Error occurred', 'error'],
  ])('%s with %j (error %s) reads %j', (name, output, isError, text, status) => {
    expect(summarizeTool(name, { output, isError }, '技能')).toEqual({ text, status });
  });

  it('says the tool runs while it has no result', () => {
    expect(summarizeTool('Bash', undefined, 'Skills', true)).toEqual({ text: 'Running...', status: 'running' });
    expect(summarizeTool('Skill', undefined, '技能')).toEqual({ text: '技能执行中', status: 'pending' });
  });

  it.each([
    [{ output: 'Launching skill: x' }, 'Started'],
    [{ output: 'Validation passed' }, 'Verified'],
    [{ output: 'done', isError: true }, 'Failed'],
    [{ output: 'done' }, 'Completed'],
  ])('skill badge of %j is %s', (result, badge) => expect(skillBadge(result, false)).toBe(badge));

  it('finds the main argument and the running text', () => {
    expect(mainArgument('Skill', { skill: 'pptx', args: '--fast' })).toBe('pptx --fast');
    expect(mainArgument('TodoWrite', { todos: [] })).toBe('');
    expect(runningText('Write', { file_path: '/s/a/index.html' }, 'Thinking...')).toBe('Writing index.html...');
    expect(runningText(undefined, {}, 'Thinking...')).toBe('Thinking...');
    expect(runningText('mcp__x__y', {}, '')).toBe('Running mcp__x__y...');
  });

  it.each([
    ['<tool_use_error>File not found</tool_use_error>', 100, 'File not found'],
    ['a <tool_use_error>x</tool_use_error>', 100, 'a <tool_use_error>x</tool_use_error>'],
    ['x'.repeat(10), 10, 'x'.repeat(10)],
    ['x'.repeat(11), 10, `${'x'.repeat(10)}\n\n... (truncated)`],
    [`<tool_use_error>${'y'.repeat(12)}</tool_use_error>`, 10, `${'y'.repeat(10)}\n\n... (truncated)`],
  ])('the tool dialog shows %j cut to %i as %j', (output, limit, shown) => {
    expect(truncateOutput(unwrapToolError(output), limit)).toBe(shown);
  });
});
