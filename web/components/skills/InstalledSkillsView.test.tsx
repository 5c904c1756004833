import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { fetchAvailableSkills } from '../../account/bootstrap';
import type { SkillImportPreview, SkillPrivateConfigForm } from '../../shell/skills';
import { renderWithProviders } from '../../testing/renderWithProviders';
import type { CatalogueEntry } from './catalogue';
import { InstalledSkillsView } from './InstalledSkillsView';
import { deferred, installSkillsShell, registryEntry } from './testing';

vi.mock('../../account/bootstrap', () => ({ fetchAvailableSkills: vi.fn() }));
const catalogue = vi.mocked(fetchAvailableSkills);

const entry = (skill_code: string, extra: Partial<CatalogueEntry> = {}): CatalogueEntry => ({
  id: skill_code,
  skill_code,
  name: skill_code,
  version: '1.0.0',
  package_url: `https://example.test/${skill_code}.zip`,
  ...extra,
});

let shell: ReturnType<typeof installSkillsShell>;
afterEach(() => shell?.uninstall());

function render(handlers: Record<string, unknown>, remote: CatalogueEntry[] | Error = []) {
  shell = installSkillsShell(handlers);
  if (remote instanceof Error) catalogue.mockRejectedValue(remote);
  else catalogue.mockResolvedValue(remote);
  vi.spyOn(console, 'error').mockImplementation(() => {});
  return renderWithProviders(<InstalledSkillsView skillsEnabled />);
}

const card = (name: string) => screen.getByRole('article', { name });
const cardButton = (name: string, label: string) => within(card(name)).getByRole('button', { name: label });

describe('the installed view', () => {
  it('shows each card against the catalogue: the badges and actions of the standing', async () => {
    render(
      {
        list_installed_skills: [
          registryEntry('same', { name: 'Same' }),
          registryEntry('broken', { name: 'Broken', status: 'broken' }),
          registryEntry('newer', { name: 'Newer', status: 'broken' }),
          registryEntry('absent', { name: 'Absent' }),
          registryEntry('skill-creator', { name: 'Creator', tags: ['tool'] }),
        ],
      },
      [entry('same'), entry('broken'), entry('newer', { min_client_version: '9.0.0' }), entry('skill-creator')],
    );
    await screen.findByRole('article', { name: 'Same' });
    expect(within(card('Same')).getByText('最新版')).toBeInTheDocument();
    expect(within(card('Broken')).getByText('可重装')).toBeInTheDocument();
    expect(cardButton('Broken', '重装')).toBeEnabled();
    expect(within(card('Broken')).getByRole('switch')).toBeDisabled();
    expect(within(card('Newer')).getByText('版本不兼容')).toBeInTheDocument();
    expect(within(card('Newer')).queryByRole('button', { name: '重装' })).toBeNull();
    expect(within(card('Absent')).getByText('仓库无此技能')).toBeInTheDocument();
    expect(within(card('Creator')).queryByText('已启用')).toBeNull();
    expect(within(card('Creator')).queryByText('tool')).toBeNull();
    expect(screen.getByTestId('skills-count')).toHaveTextContent('5 / 5');
  });

  it('shows only the check failure when the catalogue fails, and retries it from a card', async () => {
    render({ list_installed_skills: [registryEntry('paper', { name: 'Paper' })] }, new Error('offline'));
    await screen.findByRole('article', { name: 'Paper' });
    expect(within(card('Paper')).getByText('检查失败')).toBeInTheDocument();
    expect(screen.queryByRole('alert')).toBeNull();
    catalogue.mockResolvedValue([entry('paper')]);
    fireEvent.click(cardButton('Paper', '重试检查'));
    expect(await within(card('Paper')).findByText('最新版')).toBeInTheDocument();
  });

  it('holds an enable change busy: its text, and the switch, uninstall and catalogue action disabled', async () => {
    const pending = deferred<unknown>();
    render(
      {
        list_installed_skills: [registryEntry('paper', { name: 'Paper', version: '0.9' }), registryEntry('other')],
        set_installed_skill_status: () => pending.promise,
      },
      [entry('paper')],
    );
    await screen.findByRole('article', { name: 'Paper' });
    fireEvent.click(screen.getByRole('switch', { name: 'Paper 启用开关' }));
    expect(screen.getByText('正在更新 paper…')).toBeInTheDocument();
    expect(screen.getByRole('switch', { name: 'Paper 启用开关' })).toBeDisabled();
    expect(cardButton('Paper', '卸载')).toBeDisabled();
    expect(cardButton('Paper', '升级')).toBeDisabled();
    expect(cardButton('other', '卸载')).toBeEnabled();
    expect(shell.argsOf('set_installed_skill_status')).toEqual([{ skillCode: 'paper', nextStatus: 'inactive' }]);
    await act(async () => pending.reject('registry locked'));
    expect(await screen.findByRole('alert')).toHaveTextContent('切换技能状态失败，请稍后重试');
    expect(screen.getByRole('switch', { name: 'Paper 启用开关' })).toBeChecked();
  });

  it('disables the toolbar while inspecting and shows the report', async () => {
    const pending = deferred<unknown>();
    render({
      list_installed_skills: [registryEntry('paper')],
      inspect_installed_skills_consistency: () => pending.promise,
    });
    await screen.findByRole('article', { name: 'paper' });
    fireEvent.click(screen.getByRole('button', { name: '检查一致性' }));
    expect(screen.getByText('正在检查一致性…')).toBeInTheDocument();
    for (const name of ['导入', '检查一致性', '修复 registry'])
      expect(screen.getByRole('button', { name })).toBeDisabled();
    await act(async () =>
      pending.resolve({
        isConsistent: false,
        scannedSkillCount: 2,
        registrySkillCount: 1,
        issues: [{ code: 'x', severity: 'error', skillCode: 'ghost', path: '/s/ghost', message: 'not registered' }],
      }),
    );
    const report = screen.getByRole('region', { name: 'Registry 一致性结果' });
    expect(report).toHaveTextContent('扫描 2 个目录，registry 中记录 1 个技能。');
    expect(report).toHaveTextContent('发现 1 个问题');
    expect(report).toHaveTextContent('错误ghostnot registered/s/ghost');
  });
});

const preview = (extra: Partial<SkillImportPreview> = {}): SkillImportPreview => ({
  importToken: 'tok-1',
  skillCode: 'paper',
  skillName: 'Paper',
  sourceKind: 'zip',
  sourcePath: '/tmp/paper.zip',
  score: 10,
  level: 'low',
  summary: 'Looks fine',
  canInstall: true,
  conflict: null,
  completenessIssues: [],
  securityFindings: [],
  ...extra,
});

async function openPreview(answer: SkillImportPreview | (() => never), more: Record<string, unknown> = {}) {
  render({
    list_installed_skills: [registryEntry('other')],
    'dialog:open': '/tmp/paper.zip',
    preview_skill_import: answer,
    ...more,
  });
  await screen.findByRole('article', { name: 'other' });
  fireEvent.click(screen.getByRole('button', { name: '导入' }));
  fireEvent.click(screen.getByRole('button', { name: '选择 ZIP' }));
  return screen.findByRole('dialog');
}

describe('the import dialog', () => {
  const conflict = (canReplace: boolean) => ({
    message: 'A skill with this code exists',
    installedName: 'Paper',
    status: 'active',
    canReplace,
  });

  it.each([
    ['no conflict', preview(), { install: true, replace: null, rename: false }],
    ['cannot install', preview({ canInstall: false }), { install: false, replace: null, rename: false }],
    ['replaceable conflict', preview({ conflict: conflict(true) }), { install: false, replace: true, rename: true }],
    [
      'replaceable conflict, cannot install',
      preview({ conflict: conflict(true), canInstall: false }),
      { install: false, replace: false, rename: true },
    ],
    ['fixed conflict', preview({ conflict: conflict(false) }), { install: false, replace: null, rename: false }],
  ])('%s: its buttons', async (_name, answer, want) => {
    const dialog = await openPreview(answer);
    await within(dialog).findByText('Looks fine');
    expect(within(dialog).getByRole('button', { name: '安装' }).hasAttribute('disabled')).toBe(!want.install);
    const replace = within(dialog).queryByRole('button', { name: '替换安装' });
    expect(replace === null ? null : !replace.hasAttribute('disabled')).toBe(want.replace);
    expect(within(dialog).queryByRole('button', { name: '改名后重检' }) !== null).toBe(want.rename);
  });

  it('asks for a zip with its title and filter, and shows findings as text', async () => {
    const dialog = await openPreview(
      preview({
        securityFindings: [
          { code: 's', severity: 'high', message: 'Runs a shell', evidence: '<img src=x onerror="alert(1)">' },
        ],
        completenessIssues: [{ code: 'c', severity: 'warning', message: 'No README', file: 'SKILL.md', line: 3 }],
      }),
    );
    expect(await within(dialog).findByText('<img src=x onerror="alert(1)">')).toBeInTheDocument();
    expect(dialog.querySelector('img')).toBeNull();
    expect(within(dialog).getByText('[high] Runs a shell')).toBeInTheDocument();
    expect(within(dialog).getByText('SKILL.md:3')).toBeInTheDocument();
    expect(shell.argsOf('dialog:open')).toEqual([
      {
        title: '选择技能 ZIP',
        directory: false,
        multiple: false,
        filters: [{ name: 'Zip Archive', extensions: ['zip'] }],
      },
    ]);
  });

  it('replaces a package without a skill root by the dictionary text', async () => {
    const dialog = await openPreview(() => {
      throw 'Unable to locate a valid skill root in /tmp/paper.zip';
    });
    expect(await within(dialog).findByRole('alert')).toHaveTextContent(
      'This Skill package is invalid and cannot be installed right now.',
    );
  });

  it('renames, installs and lists the imported skill first, marked as just imported', async () => {
    const dialog = await openPreview(preview({ conflict: conflict(true) }), {
      rename_skill_import_preview: preview({ importToken: 'tok-2', skillCode: 'paper-2' }),
      install_skill_import: {
        importedSkill: { code: 'paper-2', name: 'Paper 2' },
        skills: [registryEntry('other'), registryEntry('paper-2', { name: 'Paper 2' })],
      },
    });
    fireEvent.change(await within(dialog).findByPlaceholderText('输入新的 skill code'), {
      target: { value: '  paper-2 ' },
    });
    fireEvent.click(within(dialog).getByRole('button', { name: '改名后重检' }));
    await waitFor(() => expect(within(dialog).getByRole('button', { name: '安装' })).toBeEnabled());
    fireEvent.click(within(dialog).getByRole('button', { name: '安装' }));
    expect(await screen.findByText('Imported Skill: Paper 2')).toBeInTheDocument();
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(screen.getAllByRole('article')[0]).toHaveAccessibleName('Paper 2');
    expect(within(card('Paper 2')).getByText('刚导入')).toBeInTheDocument();
    expect(shell.argsOf('rename_skill_import_preview')).toEqual([{ importToken: 'tok-1', newSkillCode: 'paper-2' }]);
    expect(shell.argsOf('install_skill_import')).toEqual([{ importToken: 'tok-2', replaceExisting: false }]);
    expect(shell.argsOf('list_installed_skills')).toHaveLength(1);
  });
});

describe('the private configuration', () => {
  const form = (values: [string, string]): SkillPrivateConfigForm => ({
    skillCode: 'mail',
    title: 'Mail settings',
    description: '',
    storageDir: '/home/ada/.vorendale/skills/mail/.skilldata',
    selectedFile: 'account.json',
    files: [
      {
        file: 'account.json',
        label: 'Account',
        description: '',
        fields: [{ path: 'user', label: 'User', value: values[0], example: 'ada' }],
      },
      {
        file: 'server.json',
        label: 'Server',
        description: '',
        fields: [{ path: 'host', label: 'Host', value: values[1], example: 'smtp.x' }],
      },
    ],
    privateConfig: { required: true, status: 'ready' },
  });

  it('initialises a missing configuration, and saves only the selected file', async () => {
    const missing = { required: true, status: 'missing' };
    render({
      list_installed_skills: [registryEntry('mail', { name: 'Mail', privateConfig: missing })],
      get_installed_skill_private_config_status: missing,
      init_installed_skill_private_config: {
        privateConfig: missing,
        initializedFiles: ['account.json', 'server.json'],
      },
      get_installed_skill_private_config_form: form(['', '']),
      save_installed_skill_private_config_form: form(['grace', '']),
    });
    expect(await screen.findByText('有 1 个技能待配置')).toBeInTheDocument();
    expect(cardButton('Mail', '使用')).toBeDisabled();
    fireEvent.click(cardButton('Mail', '配置'));
    const dialog = await screen.findByRole('dialog', { name: 'Mail settings' });
    expect(screen.getByText('已初始化 2 个本地配置文件。')).toBeInTheDocument();
    fireEvent.change(within(dialog).getByLabelText(/User/), { target: { value: 'grace' } });
    fireEvent.click(within(dialog).getByRole('button', { name: /Server/ }));
    fireEvent.change(within(dialog).getByLabelText(/Host/), { target: { value: 'smtp.example' } });
    fireEvent.click(within(dialog).getByRole('button', { name: /Account/ }));
    fireEvent.click(within(dialog).getByRole('button', { name: '保存配置' }));
    expect(await screen.findByText('配置已保存并通过校验。')).toBeInTheDocument();
    expect(shell.argsOf('save_installed_skill_private_config_form')).toEqual([
      { skillCode: 'mail', values: [{ file: 'account.json', path: 'user', value: 'grace' }] },
    ]);
    expect(shell.argsOf('init_installed_skill_private_config')).toEqual([{ skillCode: 'mail' }]);
  });
});

describe('uninstall', () => {
  it('keeps the confirmation open with the command text when it fails, and removes the card when done', async () => {
    let fail = true;
    render({
      list_installed_skills: [
        registryEntry('paper', { name: 'Paper', isBaseSkill: true }),
        registryEntry('pinned', { isPinned: true }),
      ],
      uninstall_installed_skill: () => {
        if (fail) throw 'Permission denied: /home/ada/.vorendale/skills/paper';
        return [registryEntry('pinned', { isPinned: true })];
      },
    });
    await screen.findByRole('article', { name: 'Paper' });
    expect(within(card('pinned')).queryByRole('button', { name: '卸载' })).toBeNull();
    fireEvent.click(cardButton('Paper', '卸载'));
    const dialog = screen.getByRole('dialog', { name: '确认卸载技能' });
    expect(dialog).toHaveTextContent('这是基础 Skill');
    fireEvent.click(within(dialog).getByRole('button', { name: '确认卸载' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('Permission denied: /home/ada/.vorendale/skills/paper');
    fail = false;
    fireEvent.click(within(screen.getByRole('dialog')).getByRole('button', { name: '确认卸载' }));
    expect(await screen.findByText('已卸载技能：Paper')).toBeInTheDocument();
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(screen.queryByRole('article', { name: 'Paper' })).toBeNull();
  });
});
