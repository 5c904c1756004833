// A static HTML artifact: its text, with local style sheets and scripts inlined, shown from an object
// address in a frame. The frame gets "allow-scripts" only: with "allow-same-origin" as well, a page made
// from our object address would share our origin, and with it our storage and the shell's bridge.
import { useEffect, useMemo, useState } from 'react';
import type { Artifact } from './artifact';
import { inlineLocalAssets } from './htmlInlining';
import { objectAddress } from './loadSource';

export function HtmlFrame({ artifact, allArtifacts }: { artifact: Artifact; allArtifacts: Artifact[] }) {
  const html = useMemo(() => inlineLocalAssets(artifact.content ?? '', allArtifacts), [artifact.content, allArtifacts]);
  const [url, setUrl] = useState<string | null>(null);
  useEffect(() => {
    const address = objectAddress(new TextEncoder().encode(html), 'text/html');
    setUrl(address.url);
    return address.release;
  }, [html]);
  if (!url) return null;
  return (
    <iframe className="html-frame" title={artifact.name} src={url} sandbox="allow-scripts" data-testid="html-frame" />
  );
}
