import { isOpenableLink } from './openLink';

// The page's side of the opener: what a link in agent output, search results or the knowledge base
// may hand to the system.
describe('isOpenableLink', () => {
  it.each([
    ['http', 'http://example.org/a?b=c', true],
    ['https', 'https://example.org/', true],
    ['https with a port', 'https://example.org:8443/x', true],
    ['mailto', 'mailto:ada@example.org', true],
    ['tel', 'tel:+49301234567', true],
    ['scheme in capitals', 'HTTPS://EXAMPLE.ORG/', true],
    ['file', 'file:///etc/passwd', false],
    ['javascript', 'javascript:alert(1)', false],
    ['javascript in capitals', 'JavaScript:alert(1)', false],
    ['javascript behind blanks', '  javascript:alert(1)', false],
    ['javascript with a tab inside', 'java\tscript:alert(1)', false],
    ['data', 'data:text/html,<script>alert(1)</script>', false],
    ['blob', 'blob:https://example.org/0f6e', false],
    ['vbscript', 'vbscript:msgbox(1)', false],
    ['our own scheme', 'vorendale://localhost/settings', false],
    ['ftp', 'ftp://example.org/file', false],
    ['a relative address', '/settings', false],
    ['a bare name', 'example.org', false],
    ['empty', '', false],
  ])('%s', (_name, href, openable) => {
    expect(isOpenableLink(href)).toBe(openable);
  });
});
