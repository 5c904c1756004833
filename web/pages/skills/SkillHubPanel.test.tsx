import { fireEvent, screen, within } from '@testing-library/react';
import { fetchAvailableSkills } from '../../account/bootstrap';
import { signedOutAccount } from '../../account/testing/signedOutAccount';
import type { CatalogueEntry } from '../../components/skills/catalogue';
import { installSkillsShell, registryEntry } from '../../components/skills/testing';
import { renderWithProviders } from '../../testing/renderWithProviders';
import { SkillHubPanel } from './SkillHubPanel';

vi.mock('../../account/bootstrap', () => ({ fetchAvailableSkills: vi.fn() }));

const entry = (skill_code: string, name: string, extra: Partial<CatalogueEntry> = {}): CatalogueEntry => ({
  id: skill_code,
  skill_code,
  name,
  description: '',
  version: '2.0',
  package_url: `https://example.test/${skill_code}.zip`,
  ...extra,
});

describe('the skill repository panel', () => {
  let shell: ReturnType<typeof installSkillsShell>;
  afterEach(() => shell.uninstall());

  it('waits for the sign-in before it loads', () => {
    shell = installSkillsShell({ list_installed_skills: [] });
    renderWithProviders(<SkillHubPanel />);
    expect(screen.getByText('Loading...')).toBeInTheDocument();
    expect(fetchAvailableSkills).not.toHaveBeenCalled();
  });

  it('marks installed entries by code or name, counts them, and installs with the expected version', async () => {
    vi.mocked(fetchAvailableSkills).mockResolvedValue([
      entry('paper', 'Paper'),
      entry('renamed-code', '  MAILER '),
      entry('charts', 'Charts'),
      entry('notes', 'Notes', { version: null }),
    ]);
    shell = installSkillsShell({
      list_installed_skills: [registryEntry('paper'), registryEntry('mail', { name: 'Mailer' })],
      install_remote_skill: { importedSkill: { code: 'charts', name: 'Charts' }, skills: [] },
    });
    renderWithProviders(<SkillHubPanel />, { account: { ...signedOutAccount, status: 'authenticated' } });
    expect(await screen.findByTestId('hub-count')).toHaveTextContent('4 / 4，已安装 2');
    const button = (name: string) => within(screen.getByRole('article', { name })).getByRole('button');
    expect(button('Paper')).toHaveTextContent('已安装');
    expect(button('Paper')).toBeDisabled();
    expect(button('MAILER')).toBeDisabled();
    fireEvent.click(button('Charts'));
    expect(await screen.findByText('Installed Skill: Charts')).toBeInTheDocument();
    expect(button('Charts')).toHaveTextContent('已安装');
    expect(screen.getByTestId('hub-count')).toHaveTextContent('4 / 4，已安装 3');
    fireEvent.click(button('Notes'));
    await screen.findByText('Installed Skill: Charts');
    expect(shell.argsOf('install_remote_skill')).toEqual([
      { packageUrl: 'https://example.test/charts.zip', expectedVersion: '2.0' },
      { packageUrl: 'https://example.test/notes.zip' },
    ]);
  });
});
