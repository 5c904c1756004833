import type { Root } from 'hast';
import { memo, useContext, useEffect, useMemo, useReducer, type ReactNode } from 'react';
import { FailureNotice, useFailureNotice, useSystemOpeners } from '../FailureNotice';
import { FormatBudgetContext } from './formatBudget';
import { markdownTree, renderMarkdownTree, type MarkdownComponents } from './markdownRender';
import { isOpenableLink } from './openLink';
import { collectPathReferences, removePathReferences } from './pathReferences';
import { PathReferenceCard } from './PathReferenceCard';

/** The link renderer: a click opens the address through `open` instead of following it. */
export const linkOpenedWith =
  (open: (href: string) => void) =>
  ({ href, children }: { href?: string; children?: ReactNode }) => (
    <a
      href={href}
      onClick={(event) => {
        event.preventDefault();
        if (href) open(href);
      }}
    >
      {children}
    </a>
  );

/** Links open outside the page through `open`; tables scroll on their own. */
const markdownComponents = (open: (href: string) => void): MarkdownComponents => ({
  a: linkOpenedWith(open),
  table: ({ children }) => (
    <div className="table-scroll">
      <table>{children}</table>
    </div>
  ),
});

/**
 * Agent text: path reference cards first, then the rest as Markdown with maths; raw HTML stays text.
 * A text is parsed once; it is drawn again only when it changes. In a list with a format budget, a
 * text the frame has no room for shows as plain text and is formatted in a later frame.
 */
export const MarkdownContent = memo(function MarkdownContent({
  content,
  className,
}: {
  content: string;
  className?: string;
}) {
  const { references, rest } = useMemo(() => {
    const found = collectPathReferences(content);
    return { references: found, rest: found.length > 0 ? removePathReferences(content, found) : content };
  }, [content]);
  const budget = useContext(FormatBudgetContext);
  // The text's tree, made once: at the first drawing, or in the first later frame with room for it.
  // undefined: not made yet; null: nothing to format.
  const made = useMemo<{ text: string; tree?: Root | null }>(() => ({ text: rest }), [rest]);
  if (made.tree === undefined) {
    const { text } = made;
    if (!text.trim()) made.tree = null;
    else if (!budget) made.tree = markdownTree(text);
    else if (budget.hasRoom()) made.tree = budget.spend(() => markdownTree(text));
  }
  const { tree } = made;
  const [attempt, tryAgain] = useReducer((count: number) => count + 1, 0);
  useEffect(() => {
    if (tree !== undefined) return;
    const frame = requestAnimationFrame(tryAgain);
    return () => cancelAnimationFrame(frame);
  }, [tree, attempt]);
  // A link the system cannot open says so under the text it was clicked in.
  const notice = useFailureNotice();
  const { openAddress } = useSystemOpeners();
  const { run } = notice;
  const components = useMemo(
    () =>
      markdownComponents((href) => {
        if (isOpenableLink(href)) void run(() => openAddress(href));
      }),
    [run, openAddress],
  );
  return (
    <div className={`markdown ${className ?? ''}`}>
      {references.length > 0 && (
        <div className="path-cards">
          {references.map((reference) => (
            <PathReferenceCard key={reference.path} reference={reference} />
          ))}
        </div>
      )}
      {tree === undefined ? <div className="markdown-plain">{rest}</div> : tree && renderMarkdownTree(tree, components)}
      <FailureNotice text={notice.text} onDismiss={notice.dismiss} />
    </div>
  );
});
