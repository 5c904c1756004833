import { useMemo, type ComponentProps } from 'react';
import Markdown from 'react-markdown';
import rehypeKatex from 'rehype-katex';
import remarkGfm from 'remark-gfm';
import remarkMath from 'remark-math';
import { FailureNotice, useFailureNotice, useSystemOpeners } from '../FailureNotice';
import { withGfmIfSupported } from './markdownExtensions';
import { isOpenableLink } from './openLink';
import { collectPathReferences, removePathReferences } from './pathReferences';
import { PathReferenceCard } from './PathReferenceCard';

type MarkdownComponents = ComponentProps<typeof Markdown>['components'];

/** Links open outside the page through `open`; tables scroll on their own. */
const markdownComponents = (open: (href: string) => void): MarkdownComponents => ({
  a: ({ href, children }) => (
    <a
      href={href}
      onClick={(event) => {
        event.preventDefault();
        if (href) open(href);
      }}
    >
      {children}
    </a>
  ),
  table: ({ children }) => (
    <div className="table-scroll">
      <table>{children}</table>
    </div>
  ),
});

/** Agent text: path reference cards first, then the rest as Markdown with maths; raw HTML stays text. */
export function MarkdownContent({ content, className }: { content: string; className?: string }) {
  const { references, rest } = useMemo(() => {
    const found = collectPathReferences(content);
    return { references: found, rest: found.length > 0 ? removePathReferences(content, found) : content };
  }, [content]);
  const remarkPlugins = useMemo(() => withGfmIfSupported(remarkGfm, [remarkMath]), []);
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
      {rest.trim() && (
        <Markdown remarkPlugins={remarkPlugins} rehypePlugins={[rehypeKatex]} components={components}>
          {rest}
        </Markdown>
      )}
      <FailureNotice text={notice.text} onDismiss={notice.dismiss} />
    </div>
  );
}
