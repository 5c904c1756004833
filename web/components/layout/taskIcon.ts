export type TaskIconName = 'globe' | 'phone' | 'sparkles' | 'document' | 'calendar';

const rules: [TaskIconName, string[]][] = [
  ['globe', ['网站', 'website']],
  ['phone', ['应用', 'app']],
  ['sparkles', ['设计', 'design']],
  ['document', ['文档', 'doc']],
];

/** The icon of a conversation, chosen from its title; the tests run in this order. */
export function taskIconFor(title: string): TaskIconName {
  const lower = title.toLowerCase();
  return rules.find(([, words]) => words.some((w) => lower.includes(w)))?.[0] ?? 'calendar';
}
