// Texts of the connectors panel that stay as they are in both languages.
export const CONFIGURE_BUTTON = '配置';
export const TOOLS_PREFIX = 'Tools: ';
export const HEADER_NAME = 'Header Name';
export const HEADER_VALUE = 'Value';
export const ROW_SEPARATOR = '=';
export const ZOTERO_COMMAND_PLACEHOLDER = 'zotero-mcp';
export const ZOTERO_LIBRARY_ID_PLACEHOLDER = '1234567';
export const ZOTERO_API_KEY_PLACEHOLDER = 'zotero-api-key';
