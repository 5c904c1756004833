import { defaultPromptDocuments } from './defaults';

// The compiled-in prompt documents (the same files the start-up hook seeds and the page serves): front
// matter, headings and the generated skill and tool-server lists the run and the settings pages rely on.

type FrontMatterValue = string | string[] | Record<string, string>;

/** The front-matter block as YAML's simple subset: scalars, and one level of lists or maps under a key. */
function frontMatter(text: string): Record<string, FrontMatterValue> {
  const block = text.match(/^---\n([\s\S]*?)\n---\n/)?.[1];
  if (block === undefined) throw new Error('no front matter');
  const result: Record<string, FrontMatterValue> = {};
  let current = '';
  for (const line of block.split('\n')) {
    const item = line.match(/^ {2}- (.+)$/);
    const entry = line.match(/^ {2}([\w]+): (.+)$/);
    const top = line.match(/^([\w]+):(?: (.+))?$/);
    if (item) ((result[current] ??= []) as string[]).push(item[1]);
    else if (entry) ((result[current] ??= {}) as Record<string, string>)[entry[1]] = entry[2];
    else if (top) {
      current = top[1];
      if (top[2] !== undefined) result[current] = top[2];
    } else throw new Error(`unexpected front-matter line: ${line}`);
  }
  return result;
}

const headings = (text: string) => text.split('\n').filter((line) => /^#{1,3} /.test(line));

function between(text: string, start: string, end: string): string {
  const from = text.indexOf(`<!-- ${start} -->`);
  const to = text.indexOf(`<!-- ${end} -->`);
  if (from < 0 || to < from) throw new Error(`no block ${start}`);
  return text.slice(from, to);
}

/** The skill lines of a generated section: code, display name, description, category and kind. */
function skillLines(section: string) {
  return section
    .split('\n')
    .filter((line) => line.startsWith('- '))
    .map((line) => {
      const m = line.match(/^- `([a-z0-9-]+)`：([^：]+)：(.+)（(.+) \/ (base|domain)）$/);
      if (!m) throw new Error(`malformed skill line: ${line}`);
      return { code: m[1], name: m[2], description: m[3], category: m[4], kind: m[5] };
    });
}

describe('the default SOUL document', () => {
  const text = defaultPromptDocuments.soul;

  it('opens with its front matter', () => {
    const meta = frontMatter(text);
    expect(meta).toMatchObject({
      id: 'academic-soul',
      name: '学术场景 Soul',
      version: '0.1.0',
      status: 'released',
      applicable_domain: 'academic',
      applicable_jurisdiction: 'global',
    });
    expect(meta.description).toMatch(/\S{10,}/);
  });

  it('has the Soul heading and its five sections', () => {
    expect(headings(text)).toEqual([
      '# Soul',
      '## 目标',
      '## 全局原则',
      '## 必须遵守的底线',
      '## 不确定性处理',
      '## 输出倾向',
    ]);
  });
});

describe('the default AGENTS document', () => {
  const text = defaultPromptDocuments.agents;

  it('opens with its front matter, the skill policy and the fallback policy included', () => {
    const meta = frontMatter(text);
    expect(meta).toMatchObject({
      id: 'academic-orchestrator',
      name: '学术场景 AGENTS 草案',
      version: '0.1.0',
      status: 'released',
      industry: 'academic',
      jurisdiction: 'global',
      skill_policy: {
        prefer_skill_over_direct_answer: 'true',
        ask_for_missing_context_first: 'true',
        expose_uncertainty_when_skill_missing: 'true',
        explain_skill_usage_in_output: 'true',
      },
      recommended_skills_policy: 'auto-generated-at-build-time',
      must_use_skill_for: ['文献综述', '学术润色', '学术翻译', '研究报告生成', '智库报告生成', '大规模学术资料检索'],
      direct_answer_allowed_for: ['学术概念的通用解释', '非个案化的方法说明', '简短改写建议', '研究思路整理'],
      fallback_policy: {
        on_missing_skill: 'explain_and_stop',
        on_skill_failure: 'explain_and_stop',
        on_high_risk_without_tool: 'clarify_and_warn',
      },
    });
    expect(meta.description).toMatch(/\S{10,}/);
    expect(meta.recommended_skills_source).toHaveLength(2);
  });

  it('has the Agents heading, its eight sections, then the two generated blocks', () => {
    expect(headings(text)).toEqual([
      '# Agents',
      '## 目标',
      '## 人机协作原则',
      '## 任务分流规则',
      '## Skill 选择与执行规则',
      '## 禁止项',
      '## 补充信息优先级',
      '## 输出契约',
      '## 降级与拒绝策略',
      '## Auto-Generated Skills',
      '### Base Skills',
      '### Domain Skills',
      '## Auto-Generated MCP Services',
    ]);
  });

  it('lists the base and the domain skills, one line each', () => {
    const block = between(text, 'AUTO-GENERATED:SKILLS_START', 'AUTO-GENERATED:SKILLS_END');
    const [, base, domain] = block.split(/^### .+$/m);
    expect(skillLines(base).map((s) => [s.code, s.kind])).toEqual(
      ['docx', 'pptx', 'xlsx', 'pdf', 'skill-creator', 'skill-validator', 'gen-image'].map((c) => [c, 'base']),
    );
    expect(skillLines(domain).map((s) => [s.code, s.kind])).toEqual(
      [
        'academic-polish',
        'academic-translation',
        'literature-review',
        'volc-kb-search',
        'manuscript-proofreading',
        'research-report',
        'think-tank-report',
        'frontend-slides',
      ].map((c) => [c, 'domain']),
    );
  });

  it('lists every built-in tool server with its tools', () => {
    const block = between(text, 'AUTO-GENERATED:MCP_START', 'AUTO-GENERATED:MCP_END');
    const servers = Object.fromEntries(
      block
        .split('\n')
        .filter((line) => line.startsWith('- '))
        .map((line) => {
          const m = line.match(/^- `(\w+)`：tools = (`\w+`(?:, `\w+`)*)$/);
          if (!m) throw new Error(`malformed tool-server line: ${line}`);
          return [m[1], m[2].replaceAll('`', '').split(', ')];
        }),
    );
    expect(servers).toEqual({
      vorendale_duckduckgo_search: ['duckduckgo_search'],
      vorendale_gen_text: ['gen_text'],
      vorendale_google_scholar: ['google_scholar_search'],
      vorendale_local_paper_library: ['local_paper_library_search'],
      vorendale_pubmed: ['pmc_fulltext_fetch', 'pubmed_fetch', 'pubmed_search'],
      vorendale_semantic_scholar: [
        'semantic_scholar_author_search',
        'semantic_scholar_citations',
        'semantic_scholar_paper',
        'semantic_scholar_search',
      ],
      vorendale_springer_link: ['springer_link_search'],
      vorendale_tavily: ['tavily_crawl', 'tavily_extract', 'tavily_search'],
      vorendale_web_of_science: ['web_of_science_record', 'web_of_science_search'],
      vorendale_zotero: [
        'zotero_get_annotations',
        'zotero_get_item_fulltext',
        'zotero_get_item_metadata',
        'zotero_search_items',
      ],
      vorendale_zotero_local: [
        'zotero_find_attachment_local_paths_by_title',
        'zotero_get_attachment_local_paths',
        'zotero_read_attachment_local_by_item_key',
        'zotero_read_attachment_local_by_title',
        'zotero_smart_search_local',
      ],
    });
  });
});
