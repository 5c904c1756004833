// The stored text of a link: the address, and, when the user gave a description, the title and the
// description under labels of the interface language of the moment. Reading it back accepts the labels
// of either language, so a link keeps its description whichever language is shown later.

export interface LinkLabels {
  /** "Title:" or "标题:". */
  titleLabel: string;
  /** "Description:" or "简介:". */
  descriptionLabel: string;
}

const TITLE_LABELS = ['标题:', 'Title:'];
const DESCRIPTION_LABELS = ['简介:', 'Description:'];

export function composeLinkText(url: string, title: string, description: string, labels: LinkLabels): string {
  if (!description.trim()) return url;
  return [url, '', `${labels.titleLabel} ${title}`, '', `${labels.descriptionLabel} ${description}`].join('\n');
}

/** The description held in a link's text; null when it has none. */
export function linkDescription(text: string): string | null {
  const lines = text.split('\n');
  if (lines.length <= 2 || !TITLE_LABELS.some((label) => lines[2].startsWith(label))) return null;
  const start = lines.findIndex((line, i) => i > 2 && DESCRIPTION_LABELS.some((label) => line.startsWith(label)));
  if (start < 0) return null;
  const first = lines[start];
  const label = DESCRIPTION_LABELS.find((l) => first.startsWith(l)) ?? '';
  return [first.slice(label.length), ...lines.slice(start + 1)].join('\n').trim();
}
