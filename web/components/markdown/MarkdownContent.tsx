import { useMemo, type ComponentProps } from 'react';
import Markdown from 'react-markdown';
import rehypeKatex from 'rehype-katex';
import remarkGfm from 'remark-gfm';
import remarkMath from 'remark-math';
import { withGfmIfSupported } from './markdownExtensions';
import { openLink } from './openLink';
import { collectPathReferences, removePathReferences } from './pathReferences';
import { PathReferenceCard } from './PathReferenceCard';

const components: ComponentProps<typeof Markdown>['components'] = {
  a: ({ href, children }) => (
    <a
      href={href}
      onClick={(event) => {
        event.preventDefault();
        if (href) void openLink(href);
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
};

/** Agent text: path reference cards first, then the rest as Markdown with maths; raw HTML stays text. */
export function MarkdownContent({ content, className }: { content: string; className?: string }) {
  const { references, rest } = useMemo(() => {
    const found = collectPathReferences(content);
    return { references: found, rest: found.length > 0 ? removePathReferences(content, found) : content };
  }, [content]);
  const remarkPlugins = useMemo(() => withGfmIfSupported(remarkGfm, [remarkMath]), []);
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
    </div>
  );
}
