import { Icon } from '../components/Icon';
import type { Artifact } from './artifact';
import { openOutside } from './openOutside';
import { PREVIEW_TEXTS } from './texts';
import { hostOf, parseWebSearch, type SearchGroup } from './webSearch';

function Group({ group, open }: { group: SearchGroup; open: boolean }) {
  return (
    <details className="search-group" open={open}>
      <summary>
        <Icon name="globe" />
        <span className="search-query">{group.query || PREVIEW_TEXTS.searchResults}</span>
        <span className="muted">
          {group.results.length}
          {PREVIEW_TEXTS.results}
        </span>
      </summary>
      <ul>
        {group.results.map((result, i) => {
          const host = hostOf(result.url);
          return (
            <li key={i}>
              <button type="button" className="search-result" onClick={() => openOutside(result.url)}>
                {/* No outside favicon service: every result shows the globe. */}
                <Icon name="globe" className="site-icon" />
                <span className="search-result-title">{result.title || host}</span>
                <span className="muted">{host}</span>
              </button>
            </li>
          );
        })}
      </ul>
    </details>
  );
}

export function WebSearchPreview({ artifact }: { artifact: Artifact }) {
  const content = artifact.content ?? '';
  const groups = parseWebSearch(content);
  const total = groups.reduce((n, g) => n + g.results.length, 0);
  if (total === 0) {
    return (
      <div className="preview-card">
        <Icon name="globe" className="preview-card-icon" />
        <p>{PREVIEW_TEXTS.noSearchResults}</p>
        {content && (
          <details>
            <summary>{PREVIEW_TEXTS.showRawContent}</summary>
            <pre className="raw-content">{`${content.slice(0, 500)}...`}</pre>
          </details>
        )}
      </div>
    );
  }
  return (
    <div className="websearch-preview" data-testid="websearch-preview">
      <h3 className="search-heading">
        {`${groups.length} ${groups.length === 1 ? 'search' : 'searches'} · ${total}${PREVIEW_TEXTS.results}`}
      </h3>
      {groups.map((group, i) => (
        <Group key={i} group={group} open={i === 0} />
      ))}
    </div>
  );
}
