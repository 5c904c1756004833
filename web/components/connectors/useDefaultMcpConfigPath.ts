import { useEffect, useState } from 'react';
import { getMcpConfigPath } from '../../settings/paths';

/** The default place of the application's tool-server file, resolved while `wanted`. */
export function useDefaultMcpConfigPath(wanted: boolean): string {
  const [path, setPath] = useState('');
  useEffect(() => {
    if (!wanted) return;
    let current = true;
    getMcpConfigPath().then(
      (p) => current && setPath(p),
      (error: unknown) => console.error('[MCP] Failed to resolve the config path:', error),
    );
    return () => {
      current = false;
    };
  }, [wanted]);
  return path;
}
