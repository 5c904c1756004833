// The address a video or audio element plays: a `content` address as it is, a remote path as it is (no
// fetch), else the local file read whole into an object address with the media type of its extension.
import type { Artifact } from './artifact';
import { directAddress } from './ImagePreview';
import { isRemoteSource, loadSourceBytes, objectAddress, remoteAddress } from './loadSource';
import { mediaTypeOf } from './mediaTypes';
import { PREVIEW_KINDS } from './texts';
import { useSourceLoad } from './useSourceLoad';

export function useMediaSource(artifact: Artifact, kind: 'video' | 'audio') {
  const texts = PREVIEW_KINDS[kind];
  return useSourceLoad<string>(
    `${artifact.path ?? ''}\n${directAddress(artifact.content) ?? ''}`,
    async () => {
      const direct = directAddress(artifact.content);
      if (direct) return { value: direct };
      if (!artifact.path) throw new Error(texts.missingPath);
      if (isRemoteSource(artifact.path)) return { value: remoteAddress(artifact.path) };
      // Audio files have no size limit.
      const source = await loadSourceBytes(artifact.path, texts.fetchWord, { checkSize: kind === 'video' });
      if ('tooLarge' in source) return source;
      const { url, release } = objectAddress(source.bytes, mediaTypeOf(kind, artifact.name));
      return { value: url, release };
    },
    texts.log,
  );
}
