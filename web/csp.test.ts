import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { contentSecurityPolicy } from './csp';

describe('the preview server’s policy', () => {
  it('is the program’s policy, directive for directive', () => {
    const config = JSON.parse(readFileSync(resolve(__dirname, '../config/app.json'), 'utf8'));
    const program = Object.entries(config.security.csp as Record<string, string>)
      .map(([name, sources]) => `${name} ${sources};`)
      .join(' ');
    expect(contentSecurityPolicy).toBe(program);
  });
});
