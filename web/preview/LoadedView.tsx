// What a file-reading preview shows around its drawing: the spinner, the too-large card or its error card.
import type { ReactNode } from 'react';
import type { Artifact } from './artifact';
import { LoadingLine, PreviewCard, TooLargeCard } from './Cards';
import { PREVIEW_KINDS, type LoadedKind, type LoadedKindTexts } from './texts';
import type { LoadState } from './useSourceLoad';

export function LoadedView<T>({
  artifact,
  kind,
  state,
  loadingExtra,
  children,
}: {
  artifact: Artifact;
  kind: LoadedKind;
  state: LoadState<T>;
  loadingExtra?: ReactNode;
  children: (value: T) => ReactNode;
}) {
  const texts: LoadedKindTexts = PREVIEW_KINDS[kind];
  switch (state.status) {
    case 'loading':
      return <LoadingLine text={texts.loading}>{loadingExtra}</LoadingLine>;
    case 'too-large':
      return <TooLargeCard artifact={artifact} size={state.size} />;
    case 'error':
      return (
        <PreviewCard name={artifact.name} message={state.message} button={texts.openButton} path={artifact.path} />
      );
    default:
      return children(state.value);
  }
}
