import '@testing-library/jest-dom/vitest';
import { configure } from '@testing-library/react';

// Screens load their records asynchronously; a busy machine may need more than the default second.
configure({ asyncUtilTimeout: 5000 });

afterEach(() => {
  vi.restoreAllMocks();
});
