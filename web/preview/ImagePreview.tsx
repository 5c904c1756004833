import type { Artifact } from './artifact';
import { LoadedView } from './LoadedView';
import { objectAddress } from './loadSource';
import { mediaTypeOf } from './mediaTypes';
import { useFileSource } from './useFileSource';

/** A `content` that is itself an address the page can show. */
export const directAddress = (content: string | undefined) =>
  content && (content.startsWith('data:') || content.startsWith('http')) ? content : undefined;

function LoadedImage({ artifact }: { artifact: Artifact }) {
  const state = useFileSource(artifact, 'image', (bytes) => {
    const { url, release } = objectAddress(bytes, mediaTypeOf('image', artifact.name));
    return { value: url, release };
  });
  return (
    <LoadedView artifact={artifact} kind="image" state={state}>
      {(url) => <Picture src={url} name={artifact.name} />}
    </LoadedView>
  );
}

const Picture = ({ src, name }: { src: string; name: string }) => (
  <div className="image-preview">
    <img src={src} alt={name} />
  </div>
);

export function ImagePreview({ artifact }: { artifact: Artifact }) {
  const direct = directAddress(artifact.content);
  return direct ? <Picture src={direct} name={artifact.name} /> : <LoadedImage artifact={artifact} />;
}
