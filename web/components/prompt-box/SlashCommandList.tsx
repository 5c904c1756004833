import { SLASH_TEXTS } from './fixedTexts';
import type { SlashCommandItem } from './slashCommands';

export interface SlashCommandListProps {
  items: SlashCommandItem[];
  loading: boolean;
  highlighted: number;
  onPick: (item: SlashCommandItem) => void;
}

/** The open slash list above the text: its header, the matching items, or the empty text. */
export function SlashCommandList({ items, loading, highlighted, onPick }: SlashCommandListProps) {
  return (
    <div className="slash-list">
      <div className="slash-list-header">
        <span>{SLASH_TEXTS.title}</span>
        <span>{loading ? SLASH_TEXTS.loading : SLASH_TEXTS.results(items.length)}</span>
      </div>
      {!loading && items.length === 0 ? (
        <p className="slash-list-empty">{SLASH_TEXTS.empty}</p>
      ) : (
        <ul role="listbox" aria-label={SLASH_TEXTS.title}>
          {items.map((item, index) => (
            <li
              key={item.id}
              role="option"
              aria-selected={index === highlighted}
              // Picking keeps the focus in the text area.
              onMouseDown={(e) => e.preventDefault()}
              onClick={() => onPick(item)}
            >
              <span className="slash-item-name">/{item.name}</span>
              <span className="slash-item-description">{item.description}</span>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
