import { useState } from 'react';
import { useLanguage } from '../../i18n/useLanguage';
import { Icon } from '../Icon';
import { CONFIGURE_BUTTON, TOOLS_PREFIX } from './fixedTexts';
import { MenuButton } from '../MenuButton';
import { providerTexts } from './providers';
import type { ServerEntry } from './serverEntries';

const TAVILY_PRICING = [
  'tavilyPricingMonthly',
  'tavilyPricingReset',
  'tavilyPricingSearchBasic',
  'tavilyPricingSearchAdvanced',
  'tavilyPricingExtract',
  'tavilyPricingCrawl',
] as const;

const typeKey = (type: string) =>
  type === 'builtin'
    ? 'mcpTypeBuiltin'
    : type === 'stdio'
      ? 'mcpTypeStdio'
      : type === 'sse'
        ? 'mcpTypeSse'
        : 'mcpTypeHttp';

const sourceKey = (source: string) =>
  source === 'app' ? 'mcpSourceApp' : source === 'claude' ? 'mcpSourceUser' : 'mcpSourceBuiltin';

/** Entries of the application's configuration (any source but the user's and the built-in one) can be deleted. */
export const isDeletable = (entry: ServerEntry) => entry.source !== 'claude' && entry.source !== 'builtin';

export function ServerCard({
  entry,
  onConfigure,
  onDelete,
}: {
  entry: ServerEntry;
  onConfigure: () => void;
  onDelete: () => void;
}) {
  const { t } = useLanguage();
  const s = t.settings;
  const [pricingShown, setPricingShown] = useState(false);
  const texts = providerTexts(entry.configProvider);
  const configurable = entry.source !== 'builtin' || entry.configurable === true;
  return (
    <article className="connector-card" aria-label={entry.name}>
      <header className="connector-card-head">
        <h4 className="connector-name">{entry.name}</h4>
        <span className="connector-source">{s[sourceKey(entry.source)].toUpperCase()}</span>
      </header>
      <p className="connector-type">{s[typeKey(entry.type)]}</p>
      {entry.description && <p className="connector-text">{entry.description}</p>}
      {typeof entry.configured === 'boolean' && (
        <span className={`connector-pill ${entry.configured ? 'ok' : 'warn'}`}>
          {entry.configured ? s[texts.configured] : s[texts.notConfigured]}
        </span>
      )}
      {entry.toolNames && entry.toolNames.length > 0 && (
        <p className="connector-text">
          {TOOLS_PREFIX}
          {entry.toolNames.join(', ')}
        </p>
      )}
      {entry.availability && <p className="connector-text">{entry.availability}</p>}
      {entry.configured === false && <p className="connector-hint">{s[texts.hint]}</p>}
      {entry.configProvider === 'tavily' && (
        <div className="connector-pricing">
          <button type="button" className="link-button" onClick={() => setPricingShown((v) => !v)}>
            {pricingShown ? s.tavilyPricingHide : s.tavilyPricingShow}
          </button>
          {pricingShown && (
            <ul>
              {TAVILY_PRICING.map((key) => (
                <li key={key}>{s[key]}</li>
              ))}
            </ul>
          )}
        </div>
      )}
      <footer className="connector-card-foot">
        {configurable && (
          <button type="button" className="button" title={s.mcpGoToConfigure} onClick={onConfigure}>
            {CONFIGURE_BUTTON}
          </button>
        )}
        {isDeletable(entry) && (
          <MenuButton
            className="icon-button"
            label={s.mcpMoreActions}
            title={s.mcpMoreActions}
            items={[{ label: s.mcpDeleteServer, run: onDelete, danger: true }]}
          >
            <Icon name="more" />
          </MenuButton>
        )}
      </footer>
    </article>
  );
}
