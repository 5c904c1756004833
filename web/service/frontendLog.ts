// Stand-in for the shipping of interface errors to the production log: installs nothing yet, and
// installing twice is harmless. The service connection replaces this module.
let installed = false;

export function installFrontendLogHooks(): void {
  installed = true;
}

export const frontendLogHooksInstalled = () => installed;
