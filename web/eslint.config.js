// The web interface's lint: JavaScript and TypeScript recommendations, the rules of React hooks, and the
// layers of the interface (README, "Development"): imports run one way, a page never imports another
// page, and no module imports itself back through others.
import { readdirSync } from 'node:fs';
import js from '@eslint/js';
import { createNodeResolver, importX } from 'eslint-plugin-import-x';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';
import tseslint from 'typescript-eslint';

// Lowest first; a folder may import its own layer and those below it.
const layers = [
  ['shell', 'i18n'],
  ['data', 'service', 'settings', 'account', 'agent'],
  ['components', 'preview'],
  ['pages'],
  ['app'],
];
const pages = readdirSync(new URL('./pages/', import.meta.url), { withFileTypes: true })
  .filter((entry) => entry.isDirectory())
  .map((entry) => entry.name);

const layerZones = layers.slice(0, -1).flatMap((folders, level) => {
  const above = layers.slice(level + 1).flat();
  return folders.map((folder) => ({
    target: `./${folder}`,
    from: above.map((higher) => `./${higher}`),
    message: `${folder}/ sits below ${above.join(', ')}: import downward only.`,
  }));
});
const pageZones = pages.map((page) => ({
  target: `./pages/${page}`,
  from: './pages',
  except: [`./${page}`],
  message: 'A page never imports another page: move what both need to components/ or below.',
}));
const testSupportZone = {
  target: './',
  from: './testing',
  message: 'testing/ serves the tests only.',
};

const testFiles = ['**/*.test.{ts,tsx}', '**/testing/**', 'test-setup.ts'];

export default tseslint.config(
  { ignores: ['dist/', 'node_modules/', 'test-results/', 'public/'] },
  js.configs.recommended,
  tseslint.configs.recommended,
  {
    files: ['**/*.{ts,tsx,js}'],
    plugins: { 'import-x': importX, 'react-hooks': reactHooks },
    languageOptions: { globals: { ...globals.browser } },
    settings: {
      'import-x/extensions': ['.ts', '.tsx', '.js'],
      'import-x/parsers': { '@typescript-eslint/parser': ['.ts', '.tsx'] },
      'import-x/resolver-next': [createNodeResolver({ extensions: ['.ts', '.tsx', '.js', '.json'] })],
    },
    rules: {
      'import-x/no-restricted-paths': ['error', { zones: [...layerZones, ...pageZones, testSupportZone] }],
      'import-x/no-cycle': 'error',
      'react-hooks/rules-of-hooks': 'error',
      'react-hooks/exhaustive-deps': 'error',
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_' }],
    },
  },
  {
    files: testFiles,
    languageOptions: { globals: { ...globals.browser, ...globals.node, ...globals.vitest } },
    rules: {
      'import-x/no-restricted-paths': ['error', { zones: [...layerZones, ...pageZones] }],
    },
  },
  {
    files: ['*.config.{ts,js}'],
    languageOptions: { globals: { ...globals.node } },
  },
);
