// How a tool call reads in the conversation: its name, its main argument, a one-line summary of its
// result and the status of its row.
import { TOOL_DIALOG } from './fixedTexts';

export type ToolStatus = 'running' | 'pending' | 'error' | 'warning' | 'success';

const MAIN_ARGUMENT: Record<string, string> = {
  Bash: 'command',
  Read: 'file_path',
  Write: 'file_path',
  Edit: 'file_path',
  Grep: 'pattern',
  Glob: 'pattern',
  WebFetch: 'url',
  WebSearch: 'query',
  Task: 'description',
};

const str = (v: unknown) => (typeof v === 'string' ? v : '');
export const cut = (text: string, n: number) => (text.length > n ? `${text.slice(0, n)}...` : text);

/** The tool's name as shown: `Skill` reads as the localised skills label. */
export const toolDisplayName = (name: string, skillsLabel: string) => (name === 'Skill' ? skillsLabel : name);

export function mainArgument(name: string, input: Record<string, unknown> = {}): string {
  if (name === 'Skill') return [str(input.skill), str(input.args)].filter(Boolean).join(' ');
  const key = MAIN_ARGUMENT[name];
  return key ? str(input[key]) : '';
}

/** The output with an enclosing <tool_use_error> element removed. */
export function unwrapToolError(output: string): string {
  const m = /^\s*<tool_use_error>([\s\S]*)<\/tool_use_error>\s*$/.exec(output);
  return m ? m[1] : output;
}

/** An output as a dialog shows it: at most `limit` characters, then a blank line and "... (truncated)". */
export function truncateOutput(output: string, limit: number): string {
  return output.length > limit ? `${output.slice(0, limit)}\n\n${TOOL_DIALOG.truncated}` : output;
}

const lines = (text: string) => text.split('\n').filter((l) => l.trim() !== '');

function isSoftError(name: string, output: string): boolean {
  const o = output.toLowerCase();
  if (name === 'Read') return ['file does not exist', 'no such file', 'file not found'].some((w) => o.includes(w));
  if (name === 'Grep' || name === 'Glob') return o.includes('no matches') || o.includes('no files found');
  return name === 'Skill' && o.trimStart().startsWith('launching skill:');
}

export interface ToolResultView {
  output?: string;
  isError?: boolean;
}

export interface ToolSummary {
  text: string;
  status: ToolStatus;
}

/** The summary line of a tool row and its status, from its result (absent while it runs). */
export function summarizeTool(
  name: string,
  result: ToolResultView | undefined,
  skillsLabel: string,
  running = false,
): ToolSummary {
  if (!result)
    return { text: name === 'Skill' ? `${skillsLabel}执行中` : 'Running...', status: running ? 'running' : 'pending' };
  const output = unwrapToolError(result.output ?? '');
  const all = lines(output);
  if (result.isError) {
    return {
      text: all[0] ? cut(all[0].trim(), 80) : 'Error occurred',
      status: isSoftError(name, output) ? 'warning' : 'error',
    };
  }
  if (!output.trim()) return { text: '(No content)', status: 'success' };
  const n = all.length;
  const many = `${n} lines of output`;
  switch (name) {
    case 'Bash':
      return { text: n === 0 ? '(No output)' : n === 1 ? cut(all[0], 80) : many, status: 'success' };
    case 'Read':
      return { text: `Read ${n} lines`, status: 'success' };
    case 'Write':
      return { text: 'File created successfully', status: 'success' };
    case 'Edit':
      return { text: 'File modified successfully', status: 'success' };
    case 'Grep':
      return {
        text: /no matches/i.test(output) ? 'No matches found' : `Found matches in ${n} files`,
        status: 'success',
      };
    case 'Glob':
      return { text: /no files found/i.test(output) ? 'No files found' : `Found ${n} files`, status: 'success' };
    case 'WebFetch':
      return { text: `Fetched ${output.length} characters`, status: 'success' };
    case 'WebSearch':
      return { text: 'Search completed', status: 'success' };
    case 'TodoWrite':
      return { text: 'Todo list updated', status: 'success' };
    case 'Task':
      return { text: 'Subtask completed', status: 'success' };
    case 'Skill':
      if (output.trimStart().toLowerCase().startsWith('launching skill:'))
        return { text: `${skillsLabel}已启动，等待执行与验证`, status: 'warning' };
      return { text: n === 1 ? cut(all[0], 80) : n === 0 ? `${skillsLabel}已完成` : many, status: 'success' };
    default:
      return { text: `${n} lines`, status: 'success' };
  }
}

/** The badge of a `Skill` row. */
export function skillBadge(result: ToolResultView | undefined, running: boolean): string {
  if (!result) return running ? 'Running' : 'Completed';
  if (result.isError) return 'Failed';
  const o = (result.output ?? '').toLowerCase();
  if (o.trimStart().startsWith('launching skill:')) return 'Started';
  if (['verified', 'validation passed', '验收通过', '已验证'].some((w) => o.includes(w))) return 'Verified';
  return 'Completed';
}

const lastComponent = (path: string) => path.split('/').filter(Boolean).at(-1) || 'file';

/** The running indicator's text from the last tool use (none: `thinking`). */
export function runningText(name: string | undefined, input: Record<string, unknown> = {}, thinking: string): string {
  switch (name) {
    case undefined:
      return thinking;
    case 'Bash':
      return 'Running command...';
    case 'Read':
      return `Reading ${lastComponent(str(input.file_path))}...`;
    case 'Write':
      return `Writing ${lastComponent(str(input.file_path))}...`;
    case 'Edit':
      return `Editing ${lastComponent(str(input.file_path))}...`;
    case 'Grep':
      return 'Searching...';
    case 'Glob':
      return 'Finding files...';
    case 'WebSearch':
      return 'Searching web...';
    case 'WebFetch':
      return 'Fetching page...';
    case 'Task':
      return 'Running subtask...';
    default:
      return `Running ${name}...`;
  }
}
