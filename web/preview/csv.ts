// CSV as the preview reads it: lines at line feeds, cells at commas outside double quotes. A double quote
// only switches the quoted state and is not kept; every cell is trimmed.

export function parseCsv(content: string): string[][] {
  const text = content.trim();
  if (!text) return [];
  return text.split('\n').map((line) => {
    const cells: string[] = [];
    let cell = '';
    let quoted = false;
    for (const ch of line) {
      if (ch === '"') quoted = !quoted;
      else if (ch === ',' && !quoted) {
        cells.push(cell.trim());
        cell = '';
      } else cell += ch;
    }
    cells.push(cell.trim());
    return cells;
  });
}
