// The right column's drawing of the selected item: a card for a link, the artifact previews for
// documents and images, the stored text for anything else.
import { Icon } from '../../components/Icon';
import { texts } from '../../components/knowledge/fixedTexts';
import { hasFilePreview } from '../../components/knowledge/fileKinds';
import { linkDescription } from '../../components/knowledge/linkText';
import { isOpenableLink } from '../../components/markdown/openLink';
import type { KnowledgeDocRecord } from '../../data/types';
import type { Artifact } from '../../preview/artifact';
import { PreviewBody } from '../../preview/PreviewBody';
import { openAddress } from '../../shell/opener';

function LinkCard({ doc }: { doc: KnowledgeDocRecord }) {
  const address = doc.file_path || doc.content || '#';
  const description = linkDescription(doc.content ?? '');
  // Only web, mail and telephone addresses are handed to the opener; anything else stays text.
  const openable = isOpenableLink(address);
  const open = () => void openAddress(address);
  return (
    <div className="knowledge-link-card">
      <div className="knowledge-link-head">
        <span className="knowledge-icon tone-cyan">
          <Icon name="link" />
        </span>
        <h3>{doc.filename}</h3>
      </div>
      {openable ? (
        <a
          className="knowledge-link-address"
          href={address}
          onClick={(e) => {
            e.preventDefault();
            open();
          }}
        >
          {address}
        </a>
      ) : (
        <span className="knowledge-link-address">{address}</span>
      )}
      {description && (
        <section className="knowledge-link-description">
          <h4>{texts.introduction}</h4>
          <p>{description}</p>
        </section>
      )}
      {openable && (
        <button type="button" className="button primary" onClick={open}>
          {texts.openInBrowser}
        </button>
      )}
    </div>
  );
}

export function ItemPreview({ doc, artifact }: { doc: KnowledgeDocRecord; artifact: Artifact | null }) {
  if (doc.content_type === 'link') return <LinkCard doc={doc} />;
  if (hasFilePreview(doc.content_type)) {
    return artifact && artifact.id === String(doc.id) ? <PreviewBody artifact={artifact} allArtifacts={[]} /> : null;
  }
  return doc.content ? <pre className="knowledge-text">{doc.content}</pre> : <p className="muted">{texts.noPreview}</p>;
}
