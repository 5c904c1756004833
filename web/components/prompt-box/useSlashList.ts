// The slash list of one prompt box: open while the text ends with a slash query, with its highlight and
// the keys that move it, pick an item or close the list.
import { useState, type KeyboardEvent } from 'react';
import { matchSlashItems, slashQuery, withoutSlashQuery, withSlashItem, type SlashCommandItem } from './slashCommands';
import { useSlashCommands } from './useSlashCommands';

export function useSlashList(text: string, setText: (text: string) => void) {
  const { items, loading } = useSlashCommands();
  const query = slashQuery(text);
  const matches = query === null ? [] : matchSlashItems(items, query);
  // The highlight belongs to the query it was moved under; a new query starts without one.
  const [highlight, setHighlight] = useState({ query: null as string | null, index: -1 });
  const highlighted = highlight.query === query ? highlight.index : -1;

  const pick = (item: SlashCommandItem) => setText(withSlashItem(text, item));

  /** Handles a key of the text area while the list shows items; true when it took the key. */
  const handleKey = (event: KeyboardEvent<HTMLTextAreaElement>): boolean => {
    if (query === null || matches.length === 0) return false;
    const count = matches.length;
    const move = (index: number) => setHighlight({ query, index });
    if (event.key === 'ArrowDown') move(highlighted < 0 ? 0 : (highlighted + 1) % count);
    else if (event.key === 'ArrowUp') move(highlighted <= 0 ? count - 1 : highlighted - 1);
    else if ((event.key === 'Enter' || event.key === 'Tab') && !event.shiftKey) pick(matches[Math.max(highlighted, 0)]);
    else if (event.key === 'Escape') setText(withoutSlashQuery(text));
    else return false;
    event.preventDefault();
    return true;
  };

  return { open: query !== null, matches, loading, highlighted, items, pick, handleKey };
}
