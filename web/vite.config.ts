/// <reference types="vitest/config" />
import { readdirSync, readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { defineConfig, type Plugin } from 'vite';
import react from '@vitejs/plugin-react';
import { contentSecurityPolicy } from './csp.ts';

const clientDefaultsDir = fileURLToPath(new URL('../resources/client-defaults/', import.meta.url));
const clientDefaults = ['SOUL.md', 'AGENTS.md'];

// The default prompt documents live once, in resources/client-defaults; the page serves the same files
// as /client-defaults/*.md (and the settings store compiles them in through `?raw` imports).
function clientDefaultsAssets(): Plugin {
  return {
    name: 'vorendale-client-defaults',
    configureServer(server) {
      server.middlewares.use((req, res, next) => {
        const name = req.url?.match(/^\/client-defaults\/([A-Z]+\.md)(\?.*)?$/)?.[1];
        if (!name || !clientDefaults.includes(name)) return next();
        res.setHeader('Content-Type', 'text/markdown; charset=utf-8');
        res.end(readFileSync(clientDefaultsDir + name));
      });
    },
    generateBundle() {
      for (const name of clientDefaults) {
        this.emitFile({
          type: 'asset',
          fileName: `client-defaults/${name}`,
          source: readFileSync(clientDefaultsDir + name),
        });
      }
    },
  };
}

// The PDF reader's character maps, standard fonts, colour profiles and decoders, served from the page's
// own assets at /pdfjs/<folder>/ (nothing is fetched from elsewhere at run time).
const pdfjsDir = fileURLToPath(new URL('./node_modules/pdfjs-dist/', import.meta.url));
const pdfjsFolders = ['cmaps', 'standard_fonts', 'iccs', 'wasm'];

function pdfjsAssets(): Plugin {
  return {
    name: 'vorendale-pdfjs-assets',
    configureServer(server) {
      server.middlewares.use((req, res, next) => {
        const match = req.url?.match(/^\/pdfjs\/([a-z_]+)\/([\w.-]+)(\?.*)?$/);
        if (!match || !pdfjsFolders.includes(match[1])) return next();
        try {
          res.end(readFileSync(`${pdfjsDir}${match[1]}/${match[2]}`));
        } catch {
          next();
        }
      });
    },
    generateBundle() {
      for (const folder of pdfjsFolders) {
        // The script sandbox (quickjs) is left out: documents' scripts never run here.
        for (const name of readdirSync(pdfjsDir + folder).filter((n) => !n.startsWith('quickjs'))) {
          this.emitFile({
            type: 'asset',
            fileName: `pdfjs/${folder}/${name}`,
            source: readFileSync(`${pdfjsDir}${folder}/${name}`),
          });
        }
      }
    },
  };
}

// The page is embedded into the program and served from vorendale://localhost/; browser tests serve
// the same build at http://localhost:1420 with the same content security policy.
export default defineConfig({
  plugins: [react(), clientDefaultsAssets(), pdfjsAssets()],
  // Module workers (the workbook reader) are bundled as ES modules served from our assets.
  worker: { format: 'es' },
  base: '/',
  build: { outDir: 'dist', emptyOutDir: true, sourcemap: false },
  server: { port: 1420, strictPort: true, fs: { allow: ['..'] } },
  preview: { port: 1420, strictPort: true, headers: { 'Content-Security-Policy': contentSecurityPolicy } },
  test: {
    environment: 'jsdom',
    globals: true,
    setupFiles: ['./test-setup.ts'],
    include: ['**/*.test.{ts,tsx}'],
    exclude: ['node_modules/**', 'dist/**'],
    // Interface tests render whole screens; a busy machine must not turn them into timeouts.
    testTimeout: 20_000,
  },
});
