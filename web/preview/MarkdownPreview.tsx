import { useMemo, useState } from 'react';
import Markdown from 'react-markdown';
import remarkGfm from 'remark-gfm';
import { linkOpenedWith } from '../components/markdown/MarkdownContent';
import { withGfmIfSupported } from '../components/markdown/markdownExtensions';
import { parseFrontMatter, type FrontMatterField } from './frontMatter';
import { openOutside } from './openOutside';
import { PREVIEW_TEXTS } from './texts';

const VALUE_LIMIT = 100;

const components = { a: linkOpenedWith(openOutside) };

function FieldValue({ value }: { value: string }) {
  const [expanded, setExpanded] = useState(false);
  if (value.length <= VALUE_LIMIT) return <>{value}</>;
  return (
    <>
      {expanded ? value : `${value.slice(0, VALUE_LIMIT)}...`}{' '}
      <button type="button" className="link-button" onClick={() => setExpanded((e) => !e)}>
        {expanded ? PREVIEW_TEXTS.showLess : PREVIEW_TEXTS.showMore}
      </button>
    </>
  );
}

function FrontMatterTable({ fields }: { fields: FrontMatterField[] }) {
  return (
    <table className="front-matter" data-testid="front-matter">
      <tbody>
        {fields.map((field, i) => (
          <tr key={i}>
            <th scope="row">{field.key}</th>
            <td>
              <FieldValue value={field.value} />
            </td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}

/** Markdown with its front matter as a table; GitHub-flavoured, no maths, raw HTML kept as text. */
export function MarkdownPreview({ content }: { content: string }) {
  const { fields, body, hasFrontMatter } = useMemo(() => parseFrontMatter(content), [content]);
  const plugins = useMemo(() => withGfmIfSupported(remarkGfm, []), []);
  return (
    <div className="markdown markdown-preview">
      {hasFrontMatter && fields.length > 0 && <FrontMatterTable fields={fields} />}
      <Markdown remarkPlugins={plugins} components={components}>
        {body}
      </Markdown>
    </div>
  );
}
