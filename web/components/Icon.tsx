// A small set of line icons drawn in the page (no icon font, nothing fetched).
const paths: Record<string, string> = {
  globe: 'M12 3a9 9 0 1 0 0 18a9 9 0 1 0 0-18M3 12h18M12 3c3 3.5 3 14.5 0 18M12 3c-3 3.5-3 14.5 0 18',
  phone: 'M8 3h8a1 1 0 0 1 1 1v16a1 1 0 0 1-1 1H8a1 1 0 0 1-1-1V4a1 1 0 0 1 1-1M11 18h2',
  sparkles: 'M12 3l2 6l6 2l-6 2l-2 6l-2-6l-6-2l6-2z',
  document: 'M6 3h8l4 4v14H6zM14 3v4h4M9 13h6M9 17h6',
  calendar: 'M4 6h16v14H4zM4 10h16M8 3v4M16 3v4',
  plus: 'M12 5v14M5 12h14',
  book: 'M4 5a2 2 0 0 1 2-2h13v16H6a2 2 0 0 0-2 2zM4 19V5',
  database: 'M4 6c0-3 16-3 16 0v12c0 3-16 3-16 0zM4 6c0 3 16 3 16 0M4 12c0 3 16 3 16 0',
  list: 'M8 6h12M8 12h12M8 18h12M4 6h.01M4 12h.01M4 18h.01',
  pin: 'M9 3h6l-1 6l3 3H7l3-3zM12 12v9',
  star: 'M12 3l2.7 5.6l6.1.9l-4.4 4.3l1 6.1L12 17l-5.4 2.9l1-6.1L3.2 9.5l6.1-.9z',
  more: 'M5 12h.01M12 12h.01M19 12h.01',
  collapse: 'M15 6l-6 6l6 6',
  expand: 'M9 6l6 6l-6 6',
  chevronDown: 'M6 9l6 6l6-6',
  alert: 'M12 3l10 18H2zM12 10v5M12 18h.01',
  user: 'M12 12a4 4 0 1 0 0-8a4 4 0 0 0 0 8M4 21c1-4 4-6 8-6s7 2 8 6',
  gift: 'M4 10h16v11H4zM2 6h20v4H2zM12 6v15M12 6c-2-4-6-3-5 0M12 6c2-4 6-3 5 0',
  settings: 'M12 9a3 3 0 1 0 0 6a3 3 0 0 0 0-6M12 2v3M12 19v3M2 12h3M19 12h3M5 5l2 2M17 17l2 2M5 19l2-2M17 7l2-2',
  orbit: 'M12 10a2 2 0 1 0 0 4a2 2 0 0 0 0-4M3 12c0-3 4-5 9-5s9 2 9 5s-4 5-9 5s-9-2-9-5',
  scroll: 'M8 3h11v15a3 3 0 0 1-3 3H6a3 3 0 0 1-3-3v-1h13M8 3a3 3 0 0 0-3 3v11M11 8h5M11 12h5',
  folder: 'M3 6a1 1 0 0 1 1-1h5l2 2h9a1 1 0 0 1 1 1v10a1 1 0 0 1-1 1H4a1 1 0 0 1-1-1z',
  cpu: 'M7 7h10v10H7zM10 10h4v4h-4zM9 3v4M15 3v4M9 17v4M15 17v4M3 9h4M3 15h4M17 9h4M17 15h4',
  server: 'M4 4h16v7H4zM4 13h16v7H4zM8 7.5h.01M8 16.5h.01',
  info: 'M12 3a9 9 0 1 0 0 18a9 9 0 1 0 0-18M12 11v6M12 7h.01',
  check: 'M5 12l5 5l9-10',
  copy: 'M9 9h11v11H9zM5 15H4V4h11v1',
  code: 'M9 8l-4 4l4 4M15 8l4 4l-4 4',
  file: 'M6 3h8l4 4v14H6zM14 3v4h4',
  image: 'M4 4h16v16H4zM8 10a2 2 0 1 0 0-4a2 2 0 0 0 0 4M20 15l-5-5L5 20',
  sheet: 'M4 4h16v16H4zM4 10h16M4 15h16M10 4v16',
  slides: 'M3 4h18v12H3zM12 16v4M8 20h8',
  link: 'M10 14a4 4 0 0 0 6 0l3-3a4 4 0 0 0-6-6l-1 1M14 10a4 4 0 0 0-6 0l-3 3a4 4 0 0 0 6 6l1-1',
  search: 'M11 4a7 7 0 1 0 0 14a7 7 0 0 0 0-14M20 20l-4-4',
  close: 'M6 6l12 12M18 6L6 18',
  spinner: 'M12 3a9 9 0 1 0 9 9',
  download: 'M12 4v11M7 10l5 5l5-5M5 20h14',
};

export type IconName = keyof typeof paths;

export function Icon({ name, className }: { name: IconName; className?: string }) {
  return (
    <svg
      className={`icon ${className ?? ''}`}
      viewBox="0 0 24 24"
      width="16"
      height="16"
      fill="none"
      stroke="currentColor"
      strokeWidth="1.8"
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
    >
      <path d={paths[name]} />
    </svg>
  );
}
