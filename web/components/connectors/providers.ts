// The built-in connectors that have a configuration dialog: the texts of their cards and the five
// API-key dialogs, one row each.
import type { Dictionary } from '../../i18n/types';

type SettingsKey = keyof Dictionary['settings'];

export interface ProviderTexts {
  configured: SettingsKey;
  notConfigured: SettingsKey;
  hint: SettingsKey;
}

const semanticScholarTexts: ProviderTexts = {
  configured: 'semanticScholarApiKeyConfigured',
  notConfigured: 'semanticScholarApiKeyNotConfigured',
  hint: 'semanticScholarFreeQuotaHint',
};

const cardTexts: Record<string, ProviderTexts> = {
  tavily: {
    configured: 'tavilyApiKeyConfigured',
    notConfigured: 'tavilyApiKeyNotConfigured',
    hint: 'tavilyApiKeyHint',
  },
  webOfScience: {
    configured: 'webOfScienceApiKeyConfigured',
    notConfigured: 'webOfScienceApiKeyNotConfigured',
    hint: 'webOfScienceApiKeyHint',
  },
  springerLink: {
    configured: 'springerLinkApiKeyConfigured',
    notConfigured: 'springerLinkApiKeyNotConfigured',
    hint: 'springerLinkApiKeyHint',
  },
  pubmed: {
    configured: 'pubmedApiKeyConfigured',
    notConfigured: 'pubmedApiKeyNotConfigured',
    hint: 'pubmedApiKeyHint',
  },
  zotero: { configured: 'zoteroConfigured', notConfigured: 'zoteroNotConfigured', hint: 'zoteroConfigHint' },
};

/** The card texts of a provider; an unknown or missing provider takes Semantic Scholar's. */
export const providerTexts = (provider: string | undefined): ProviderTexts =>
  (provider !== undefined && Object.hasOwn(cardTexts, provider) ? cardTexts[provider] : undefined) ??
  semanticScholarTexts;

export interface ApiKeyConnector {
  provider: string;
  /** Path segment under /mcp/builtin-config. */
  segment: string;
  /** The service's name in the dialog's fixed error texts. */
  serviceName: string;
  title: SettingsKey;
  description: SettingsKey;
  placeholder: string;
  helpUrl: string;
}

export const apiKeyConnectors: readonly ApiKeyConnector[] = [
  {
    provider: 'semanticScholar',
    segment: 'semantic-scholar',
    serviceName: 'Semantic Scholar',
    title: 'semanticScholarConfigTitle',
    description: 'semanticScholarConfigDescription',
    placeholder: 'sk-...',
    helpUrl: 'https://www.semanticscholar.org/product/api#api-key',
  },
  {
    provider: 'tavily',
    segment: 'tavily',
    serviceName: 'Tavily',
    title: 'tavilyConfigTitle',
    description: 'tavilyConfigDescription',
    placeholder: 'tvly-...',
    helpUrl: 'https://app.tavily.com/',
  },
  {
    provider: 'webOfScience',
    segment: 'web-of-science',
    serviceName: 'Web of Science',
    title: 'webOfScienceConfigTitle',
    description: 'webOfScienceConfigDescription',
    placeholder: 'clarivate-api-key',
    helpUrl: 'https://developer.clarivate.com/apis',
  },
  {
    provider: 'springerLink',
    segment: 'springer-link',
    serviceName: 'Springer Link',
    title: 'springerLinkConfigTitle',
    description: 'springerLinkConfigDescription',
    placeholder: 'springer-api-key',
    helpUrl: 'https://dev.springernature.com/subscription/',
  },
  {
    provider: 'pubmed',
    segment: 'pubmed',
    serviceName: 'PubMed',
    title: 'pubmedConfigTitle',
    description: 'pubmedConfigDescription',
    placeholder: 'ncbi-api-key',
    helpUrl: 'https://www.ncbi.nlm.nih.gov/account/settings/',
  },
];

export const apiKeyConnectorOf = (provider: string | undefined) =>
  apiKeyConnectors.find((c) => c.provider === provider);

export const ZOTERO_PROVIDER = 'zotero';
export const ZOTERO_DOCS_URL = 'https://github.com/54yyyu/zotero-mcp';
export const ZOTERO_API_KEY_URL = 'https://www.zotero.org/settings/keys';
