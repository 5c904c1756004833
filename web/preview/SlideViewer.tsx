// The frame both slide previews share: the current slide in a 16:9 frame with its number in a corner,
// round previous and next buttons, and a strip of thumbnails below (the current one outlined).
import type { ReactNode } from 'react';
import { PREVIEW_TEXTS } from './texts';

export function SlideViewer({
  count,
  current,
  onSelect,
  slide,
  thumbnail,
  corner,
  className = '',
}: {
  count: number;
  current: number;
  onSelect: (index: number) => void;
  slide: (index: number) => ReactNode;
  thumbnail: (index: number) => ReactNode;
  /** The corner text, e.g. "3 / 7". */
  corner: string;
  className?: string;
}) {
  return (
    <div className={`slide-viewer ${className}`}>
      <div className="slide-stage">
        <button
          type="button"
          className="slide-nav"
          aria-label={PREVIEW_TEXTS.previousSlide}
          disabled={current === 0}
          onClick={() => onSelect(current - 1)}
        >
          ‹
        </button>
        <div className="slide-frame" data-testid="slide-frame">
          {slide(current)}
          <span className="slide-corner">{corner}</span>
        </div>
        <button
          type="button"
          className="slide-nav"
          aria-label={PREVIEW_TEXTS.nextSlide}
          disabled={current >= count - 1}
          onClick={() => onSelect(current + 1)}
        >
          ›
        </button>
      </div>
      <div className="slide-thumbnails">
        {Array.from({ length: count }, (_, i) => (
          <button
            key={i}
            type="button"
            className={`slide-thumbnail${i === current ? ' current' : ''}`}
            aria-current={i === current}
            onClick={() => onSelect(i)}
          >
            {thumbnail(i)}
          </button>
        ))}
      </div>
    </div>
  );
}
