// A presentation handed over as strings: a page ("<..."), an image address ("data:" or "http") or text.
import { useState } from 'react';
import { directAddress } from './ImagePreview';
import { SlideViewer } from './SlideViewer';
import { PREVIEW_TEXTS } from './texts';

const isPage = (slide: string) => slide.startsWith('<');

/** Agent pages run their scripts without our origin (no allow-same-origin). */
const SlidePage = ({ html, title }: { html: string; title: string }) => (
  <iframe className="slide-page" title={title} srcDoc={html} sandbox="allow-scripts" />
);

export function SlideStrip({ slides }: { slides: string[] }) {
  const [current, setCurrent] = useState(0);
  const title = (i: number) => `${PREVIEW_TEXTS.pagePrefix}${i + 1}`;
  return (
    <SlideViewer
      className="slide-strip"
      count={slides.length}
      current={current}
      onSelect={setCurrent}
      corner={`${PREVIEW_TEXTS.pagePrefix}${current + 1} / ${slides.length}`}
      slide={(i) => {
        const slide = slides[i];
        if (isPage(slide)) return <SlidePage html={slide} title={title(i)} />;
        if (directAddress(slide)) return <img src={slide} alt={title(i)} />;
        return <pre className="slide-text">{slide}</pre>;
      }}
      thumbnail={(i) => {
        const slide = slides[i];
        if (isPage(slide))
          return (
            <span className="thumbnail-page">
              <SlidePage html={slide} title={title(i)} />
            </span>
          );
        if (directAddress(slide)) return <img src={slide} alt="" />;
        return <span className="thumbnail-text">{slide.length > 50 ? `${slide.slice(0, 50)}...` : slide}</span>;
      }}
    />
  );
}
