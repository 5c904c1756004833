// The right pane reads the short forms of a conversation as it reads the conversation itself.
import type { AgentMessage } from '../../agent/events';
import { buildArtifacts, writtenFiles } from './artifacts';
import { paneFactsOf } from './paneFacts';
import { usedSkillNames } from './skillTrees';
import { toolServerCalls, truncatedOutput } from './toolServers';
import { uploadedMaterials } from './uploadedMaterials';
import { paneWanted } from './useRightPaneShown';

const long = 'x'.repeat(9000);
const conversation: AgentMessage[] = [
  {
    type: 'user',
    content: 'Compare the two papers',
    attachments: [{ id: 'a1', name: 'a.pdf', type: 'file', path: '/in/a.pdf', data: '', mimeType: 'application/pdf' }],
  },
  { type: 'user', content: 'no attachment' },
  { type: 'text', content: `I read "/in/a.pdf" and will write 'report.docx' next.\n\n${long}` },
  { type: 'text', content: 'Nothing to mention here.' },
  { type: 'tool_use', id: 'w', name: 'Write', input: { file_path: 'notes/summary.md', content: '# Summary' } },
  { type: 'tool_use', id: 'r', name: 'Read', input: { file_path: '/in/a.pdf', limit: 10 } },
  { type: 'tool_result', toolUseId: 'r', output: `${long} see \`figures/plot.png\`` },
  { type: 'tool_result', toolUseId: 'w', output: 'written' },
  { type: 'tool_use', id: 's', name: 'Skill', input: { skill: 'pdf-reader', extra: long } },
  { type: 'tool_use', id: 'm', name: 'mcp__zotero__search', input: { q: 'graphene' } },
  { type: 'tool_result', toolUseId: 'm', output: long, isError: false },
  { type: 'result', subtype: 'success', content: 'success' },
];

describe('short forms for the right pane', () => {
  const facts = paneFactsOf(conversation);

  it.each([
    ['uploaded materials', (m: AgentMessage[]) => uploadedMaterials(m)],
    ['artifacts', (m: AgentMessage[]) => buildArtifacts(m, [], '/work')],
    ['written files', (m: AgentMessage[]) => writtenFiles(m, '/work')],
    [
      'tool-server calls as the dialog shows them',
      (m: AgentMessage[]) => toolServerCalls(m).map((c) => ({ ...c, output: c.output && truncatedOutput(c.output) })),
    ],
    ['skills', (m: AgentMessage[]) => usedSkillNames(m)],
    ['whether the pane is wanted', (m: AgentMessage[]) => paneWanted([], '/work', m)],
  ])('give the same %s', (_, read) => {
    expect(read(facts)).toEqual(read(conversation));
  });

  it('hold a fraction of the text', () => {
    expect(JSON.stringify(facts).length).toBeLessThan(JSON.stringify(conversation).length / 2);
    expect(facts.map((m) => m.type)).toEqual([
      'user',
      'text',
      'tool_use',
      'tool_use',
      'tool_result',
      'tool_use',
      'tool_use',
      'tool_result',
    ]);
  });
});
