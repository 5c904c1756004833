import { useMemo } from 'react';
import { Fragment, jsx, jsxs } from 'react/jsx-runtime';
import { toJsxRuntime } from 'hast-util-to-jsx-runtime';
import type { Artifact } from './artifact';
import { highlightLanguageOf } from './decisions';
import { highlightedLines } from './highlight';
import { PREVIEW_TEXTS } from './texts';

/** The artifact's text highlighted line by line; the colours follow the light or dark theme. */
export function CodeView({ artifact }: { artifact: Artifact }) {
  const content = artifact.content || PREVIEW_TEXTS.noContent;
  const language = highlightLanguageOf(artifact.name);
  const lines = useMemo(
    () => toJsxRuntime(highlightedLines(content, language), { Fragment, jsx, jsxs }),
    [content, language],
  );
  return (
    <pre className="code-view hljs" data-testid="code-view" data-language={language}>
      <code>{lines}</code>
    </pre>
  );
}
