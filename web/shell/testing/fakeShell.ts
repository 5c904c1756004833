// Test support: a stand-in for the desktop shell's bridge with an in-memory file system under a fixed
// home folder. SQL goes through `setDatabaseOpener`, not through this object.
export interface FakeShell {
  files: Map<string, string>;
  calls: { cmd: string; args: Record<string, unknown> }[];
  uninstall: () => void;
}

export function installFakeShell(home = '/home/ada'): FakeShell {
  const files = new Map<string, string>();
  const calls: FakeShell['calls'] = [];
  window.__VORENDALE_IPC__ = {
    async invoke(cmd: string, args: Record<string, unknown> = {}) {
      calls.push({ cmd, args });
      const path = String(args.path ?? '');
      switch (cmd) {
        case 'path:resolve_directory':
          return home;
        case 'fs:exists':
          return files.has(path);
        case 'fs:mkdir':
          return null;
        case 'fs:read_text_file':
          if (!files.has(path)) throw new Error(`No such file: ${path}`);
          return files.get(path);
        case 'fs:write_text_file':
          files.set(path, String(args.contents));
          return null;
        default:
          throw new Error(`Unknown command: ${cmd}`);
      }
    },
  };
  return { files, calls, uninstall: () => delete window.__VORENDALE_IPC__ };
}
