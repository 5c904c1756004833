// The preview's size limit: local files above it are not read into the page (50 MiB).
export const PREVIEW_SIZE_LIMIT = 50 * 1024 * 1024;
