/** The working folder of a live preview: the session folder, else the "/sessions/<name>" prefix of the first such artifact path. */
export function previewWorkingDir(sessionFolder: string | null, paths: (string | undefined)[]): string | null {
  if (sessionFolder) return sessionFolder;
  for (const path of paths) {
    const match = path?.match(/^(.*?\/sessions\/[^/]+)/);
    if (match) return match[1];
  }
  return null;
}
