// The load of a preview that reads its artifact's file: missing path, size check, fetch or file read,
// then the preview's own step from bytes to what it draws.
import type { Artifact } from './artifact';
import { loadSourceBytes } from './loadSource';
import { PREVIEW_KINDS, type LoadedKind } from './texts';
import { useSourceLoad, type Loaded, type LoadState } from './useSourceLoad';

export function useFileSource<T>(
  artifact: Artifact,
  kind: LoadedKind,
  fromBytes: (bytes: Uint8Array) => Loaded<T> | Promise<Loaded<T>>,
): LoadState<T> {
  const texts = PREVIEW_KINDS[kind];
  return useSourceLoad(
    artifact.path ?? '',
    async () => {
      if (!artifact.path) throw new Error(texts.missingPath);
      const source = await loadSourceBytes(artifact.path, texts.fetchWord);
      return 'tooLarge' in source ? source : fromBytes(source.bytes);
    },
    texts.log,
  );
}
