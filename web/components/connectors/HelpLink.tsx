import { openAddress } from '../../shell/opener';

/** A link to a page outside the program, opened by the system's opener (a new tab in a browser). */
export function HelpLink({ href, children }: { href: string; children: string }) {
  return (
    <a
      className="help-link"
      href={href}
      target="_blank"
      rel="noopener noreferrer"
      onClick={(e) => {
        e.preventDefault();
        void openAddress(href);
      }}
    >
      {children}
    </a>
  );
}
