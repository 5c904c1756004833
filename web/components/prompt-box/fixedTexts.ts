// Texts of the prompt box that stay as they are in both languages.
export const DEFAULT_PLACEHOLDER = 'Type a message...';
export const SELECT_MODEL = 'Select model...';
export const MODEL_SEPARATOR = ' / ';
export const SLASH_TEXTS = {
  title: 'Slash Commands',
  loading: 'Loading...',
  empty: 'No matching skills or MCP tools',
  results: (n: number) => `${n} ${n === 1 ? 'result' : 'results'}`,
};
