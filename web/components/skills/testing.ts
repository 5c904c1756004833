// Test support: registry entries with plain defaults.
import type { SkillRegistryEntry } from '../../shell/skills';

export const registryEntry = (code: string, extra: Partial<SkillRegistryEntry> = {}): SkillRegistryEntry => ({
  id: `id-${code}`,
  code,
  name: code,
  description: '',
  version: '1.0.0',
  status: 'active',
  sourceType: 'imported',
  isBaseSkill: false,
  isPinned: false,
  tags: [],
  installPath: `/home/ada/.vorendale/skills/${code}`,
  ...extra,
});

type Handler = (args: Record<string, unknown>) => unknown;

/**
 * A stand-in for the shell's skills commands: each command answers through its handler (a value, or a
 * function of the arguments that may throw or return a promise); every call is recorded.
 */
export function installSkillsShell(handlers: Record<string, unknown>) {
  const calls: { cmd: string; args: Record<string, unknown> }[] = [];
  window.__VORENDALE_IPC__ = {
    async invoke(cmd: string, args: Record<string, unknown> = {}) {
      calls.push({ cmd, args });
      if (!(cmd in handlers)) throw `Unknown command: ${cmd}`;
      const handler = handlers[cmd];
      return typeof handler === 'function' ? (handler as Handler)(args) : handler;
    },
  };
  return {
    calls,
    argsOf: (cmd: string) => calls.filter((call) => call.cmd === cmd).map((call) => call.args),
    uninstall: () => delete window.__VORENDALE_IPC__,
  };
}

/** A promise settled from outside, to hold a command while the screen shows its busy state. */
export function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}
