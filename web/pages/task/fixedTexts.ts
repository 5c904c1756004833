// Texts of the task view that stay as they are in both languages.
export const GENERATING = 'Generating...';
export const TOOL_DIALOG = {
  input: 'Input',
  output: 'Output',
  noInput: 'No input',
  noOutput: 'No output',
  error: 'Error',
  info: 'Info',
  truncated: '... (truncated)',
};
export const RESULT_SEPARATOR = ' · ';
export const EDIT_TITLE_HINT = 'Click to edit title';
export const SHOW_LESS = 'Show less';
export const showMore = (count: number) => `Show ${count} more`;
export const SIDEBAR_TOGGLE = { hide: 'Hide sidebar', show: 'Show sidebar' };
