// The skills commands of the shell.
import { invoke } from './ipc';

export interface SkillPrivateConfigState {
  required: boolean;
  /** "ready", "missing", "invalid" or "not_required". */
  status: string;
  summary?: string | null;
}

/** The fields of a skill registry entry the prompt box reads. */
export interface InstalledSkill {
  id: string;
  code: string;
  name: string;
  description: string;
  /** "active", "inactive", "broken" or "missing". */
  status: string;
  tags: string[];
}

/** The fields of a skill registry entry the skills page reads. */
export interface SkillRegistryEntry extends InstalledSkill {
  version: string;
  sourceType: string;
  isBaseSkill: boolean;
  isPinned: boolean;
  category?: string | null;
  installPath: string;
  privateConfig?: SkillPrivateConfigState | null;
}

export interface SkillImportIssue {
  code: string;
  severity: string;
  message: string;
  file?: string | null;
  line?: number | null;
  evidence?: string | null;
}

export interface SkillImportConflict {
  message: string;
  installedName: string;
  status: string;
  canReplace: boolean;
}

export interface SkillImportPreview {
  importToken: string;
  skillCode: string;
  skillName: string;
  sourceKind: string;
  sourcePath: string;
  score: number;
  level: string;
  summary: string;
  canInstall: boolean;
  conflict?: SkillImportConflict | null;
  completenessIssues: SkillImportIssue[];
  securityFindings: SkillImportIssue[];
}

export interface SkillInstallResult {
  importedSkill: { code: string; name: string };
  skills: SkillRegistryEntry[];
}

export interface SkillConsistencyIssue {
  code: string;
  severity: string;
  skillCode?: string | null;
  path?: string | null;
  message: string;
}

export interface SkillConsistencyReport {
  isConsistent: boolean;
  scannedSkillCount: number;
  registrySkillCount: number;
  issues: SkillConsistencyIssue[];
}

export interface SkillRepairResult {
  skills: SkillRegistryEntry[];
  repairedAt: string;
  issuesBeforeRepair: SkillConsistencyIssue[];
}

export interface SkillPrivateConfigActionResult {
  privateConfig: SkillPrivateConfigState;
  initializedFiles: string[];
}

export interface SkillPrivateConfigFormField {
  path: string;
  label: string;
  value: string;
  example: string;
}

export interface SkillPrivateConfigFormFile {
  file: string;
  label: string;
  description: string;
  fields: SkillPrivateConfigFormField[];
}

export interface SkillPrivateConfigForm {
  skillCode: string;
  title: string;
  description: string;
  storageDir?: string | null;
  selectedFile: string;
  files: SkillPrivateConfigFormFile[];
  privateConfig: SkillPrivateConfigState;
}

export interface SkillPrivateConfigInput {
  file: string;
  path: string;
  value: string;
}

/** Every installed skill in display order; rejects outside the desktop shell. */
export const listInstalledSkills = () => invoke<SkillRegistryEntry[]>('list_installed_skills');

/** Rescans the skills folder into the registry; skills new to it get the given source type. */
export const refreshInstalledSkillsRegistry = (defaultSourceTypeForNew?: string) =>
  invoke<unknown>('refresh_installed_skills_registry', { defaultSourceTypeForNew: defaultSourceTypeForNew ?? null });

export const setInstalledSkillStatus = (skillCode: string, nextStatus: 'active' | 'inactive') =>
  invoke<SkillRegistryEntry>('set_installed_skill_status', { skillCode, nextStatus });

export const inspectInstalledSkillsConsistency = () =>
  invoke<SkillConsistencyReport>('inspect_installed_skills_consistency');

export const repairInstalledSkillsRegistry = () => invoke<SkillRepairResult>('repair_installed_skills_registry');

export const previewSkillImport = (sourcePath: string) =>
  invoke<SkillImportPreview>('preview_skill_import', { sourcePath });

export const renameSkillImportPreview = (importToken: string, newSkillCode: string) =>
  invoke<SkillImportPreview>('rename_skill_import_preview', { importToken, newSkillCode });

export const installSkillImport = (importToken: string, replaceExisting: boolean) =>
  invoke<SkillInstallResult>('install_skill_import', { importToken, replaceExisting });

/** Downloads and installs a catalogue package; `expectedVersion` is left out when not given. */
export const installRemoteSkill = (packageUrl: string, expectedVersion?: string) =>
  invoke<SkillInstallResult>('install_remote_skill', {
    packageUrl,
    ...(expectedVersion ? { expectedVersion } : {}),
  });

export const uninstallInstalledSkill = (skillCode: string) =>
  invoke<SkillRegistryEntry[]>('uninstall_installed_skill', { skillCode });

export const getSkillPrivateConfigStatus = (skillCode: string) =>
  invoke<SkillPrivateConfigState>('get_installed_skill_private_config_status', { skillCode });

export const initSkillPrivateConfig = (skillCode: string) =>
  invoke<SkillPrivateConfigActionResult>('init_installed_skill_private_config', { skillCode });

export const getSkillPrivateConfigForm = (skillCode: string) =>
  invoke<SkillPrivateConfigForm>('get_installed_skill_private_config_form', { skillCode });

export const saveSkillPrivateConfigForm = (skillCode: string, values: SkillPrivateConfigInput[]) =>
  invoke<SkillPrivateConfigForm>('save_installed_skill_private_config_form', { skillCode, values });
