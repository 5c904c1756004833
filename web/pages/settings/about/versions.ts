// Release versions and the sizes the About page shows.

export const INVALID_VERSION = 'Invalid semantic version';

function parts(version: string): number[] {
  const split = version.split('.');
  if (split.length !== 3 || !split.every((p) => /^\d+$/.test(p))) throw new Error(INVALID_VERSION);
  return split.map(Number);
}

/** Negative, zero or positive as `a` is older than, equal to or newer than `b`; throws for anything but three numbers. */
export function compareVersions(a: string, b: string): number {
  const left = parts(a);
  const right = parts(b);
  for (let i = 0; i < 3; i++) if (left[i] !== right[i]) return left[i] - right[i];
  return 0;
}

/** A package size given in KiB: "--" when unknown, MB below 1024 MB (no decimal from 100 MB), else GB. */
export function formatPackageSize(kib: number | null | undefined): string {
  if (typeof kib !== 'number' || !(kib > 0)) return '--';
  const mb = kib / 1024;
  if (mb < 1024) return `${mb.toFixed(mb >= 100 ? 0 : 1)} MB`;
  return `${(mb / 1024).toFixed(1)} GB`;
}

/** A byte amount of the download progress. */
export function formatBytes(bytes: number): string {
  return bytes < 1048576 ? `${(bytes / 1024).toFixed(1)} KB` : `${(bytes / 1048576).toFixed(1)} MB`;
}

export interface DownloadProgress {
  received: number;
  total: number | null;
  percent: number;
}

export interface ProgressView {
  /** The percent, or the amount received when the total is unknown. */
  label: string;
  barPercent: number;
  /** Received of total, or null while the total is unknown (the page shows its preparing text). */
  amount: string | null;
}

export function progressView({ received, total, percent }: DownloadProgress): ProgressView {
  if (total === null) return { label: formatBytes(received), barPercent: 8, amount: null };
  return { label: `${percent}%`, barPercent: percent, amount: `${formatBytes(received)} / ${formatBytes(total)}` };
}
