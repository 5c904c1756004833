// Which desktop package this machine would take: the platform and architecture asked of the account
// service, or none when the platform has no package (Linux, and anything unrecognised).

export interface UpdateTarget {
  platform: 'windows' | 'macos';
  arch: 'x64' | 'aarch';
}

export const targetKey = (target: UpdateTarget) => `${target.platform}:${target.arch}`;

/** The target the browser reports. */
export function targetFromNavigator(userAgent: string, platformName: string): UpdateTarget | null {
  const agent = userAgent.toLowerCase();
  const platform = platformName.toLowerCase();
  if (agent.includes('windows') || platform.startsWith('win')) return { platform: 'windows', arch: 'x64' };
  if (agent.includes('mac os') || agent.includes('macintosh') || platform.includes('mac')) {
    const arm = ['arm64', 'aarch64', 'apple silicon'].some((word) => agent.includes(word));
    return { platform: 'macos', arch: arm ? 'aarch' : 'x64' };
  }
  return null;
}

/** The shell's machine architecture, or null for an answer that names none. */
export function archFromShell(answer: unknown): UpdateTarget['arch'] | null {
  const arch = typeof answer === 'string' ? answer.toLowerCase() : '';
  if (arch === 'aarch64' || arch === 'arm64' || arch === 'aarch') return 'aarch';
  if (arch === 'x86_64' || arch === 'x64') return 'x64';
  return null;
}

/**
 * The browser's target with the shell's architecture in place of the guessed one. The architecture
 * never makes a platform: a machine whose browser names none (Linux) is never offered a macOS or
 * Windows package.
 */
export function resolveUpdateTarget(fromNavigator: UpdateTarget | null, arch: UpdateTarget['arch'] | null) {
  if (!fromNavigator || !arch) return fromNavigator;
  return { ...fromNavigator, arch };
}
