// The catalogue panel's search and its "installed" marks.
import type { CatalogueEntry } from '../../components/skills/catalogue';

export interface InstalledKeys {
  codes: Set<string>;
  names: Set<string>;
}

const nameKey = (name: string | null | undefined) => (name ?? '').trim().toLowerCase();

/** The installed codes and names (trimmed, lower-cased, empty ones dropped), added to `base`. */
export function installedKeys(
  skills: { code: string; name: string }[],
  base: InstalledKeys = { codes: new Set(), names: new Set() },
): InstalledKeys {
  const codes = new Set(base.codes);
  const names = new Set(base.names);
  for (const skill of skills) {
    if (skill.code) codes.add(skill.code);
    if (nameKey(skill.name)) names.add(nameKey(skill.name));
  }
  return { codes, names };
}

export const isInstalled = (entry: CatalogueEntry, keys: InstalledKeys) =>
  keys.codes.has(entry.skill_code) || keys.names.has(nameKey(entry.name));

/** An entry matches when its name, code or description contains the trimmed, lower-cased search. */
export function catalogueMatches(entry: CatalogueEntry, search: string): boolean {
  const query = search.trim().toLowerCase();
  if (query === '') return true;
  return [entry.name, entry.skill_code, entry.description ?? ''].some((field) =>
    (field ?? '').toLowerCase().includes(query),
  );
}
