/** The local API server. Always "localhost": the page's policy refuses 127.0.0.1. */
export const API_BASE_URL = 'http://localhost:2620';
