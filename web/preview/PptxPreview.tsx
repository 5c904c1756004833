import { useState } from 'react';
import type { Artifact } from './artifact';
import { LoadedView } from './LoadedView';
import { objectAddress } from './loadSource';
import { mediaTypeOf } from './mediaTypes';
import { readPptx, type PptxSlide } from './pptx';
import { SlideViewer } from './SlideViewer';
import { useFileSource } from './useFileSource';

interface Presentation {
  slides: PptxSlide[];
  /** Object addresses of the media files, by file name. */
  media: Map<string, string>;
}

function loadPresentation(bytes: Uint8Array) {
  const { slides, media } = readPptx(bytes);
  const addresses = [...media].map(([name, data]) => ({ name, ...objectAddress(data, mediaTypeOf('image', name)) }));
  return {
    value: { slides, media: new Map(addresses.map((a) => [a.name, a.url])) },
    release: () => addresses.forEach((a) => a.release()),
  };
}

function SlideBody({ slide, picture }: { slide: PptxSlide; picture?: string }) {
  if (picture) {
    return (
      <div className="pptx-slide with-picture">
        <img src={picture} alt={slide.title} />
        <div className="pptx-picture-title">{slide.title}</div>
      </div>
    );
  }
  return (
    <div className="pptx-slide">
      <h3>{slide.title}</h3>
      {slide.lines.map((line, i) => (
        <p key={i}>{line}</p>
      ))}
    </div>
  );
}

function Slides({ presentation }: { presentation: Presentation }) {
  const [current, setCurrent] = useState(0);
  const { slides, media } = presentation;
  const pictureOf = (slide: PptxSlide) => (slide.picture ? media.get(slide.picture) : undefined);
  return (
    <SlideViewer
      count={slides.length}
      current={current}
      onSelect={setCurrent}
      corner={`${current + 1} / ${slides.length}`}
      slide={(i) => <SlideBody slide={slides[i]} picture={pictureOf(slides[i])} />}
      thumbnail={(i) => {
        const picture = pictureOf(slides[i]);
        if (picture) return <img src={picture} alt="" />;
        return (
          <span className="thumbnail-text">
            <strong>{slides[i].title}</strong>
            {slides[i].lines[0] && <span>{slides[i].lines[0]}</span>}
          </span>
        );
      }}
    />
  );
}

export function PptxPreview({ artifact }: { artifact: Artifact }) {
  const state = useFileSource(artifact, 'presentation', loadPresentation);
  return (
    <LoadedView artifact={artifact} kind="presentation" state={state}>
      {(presentation) => <Slides presentation={presentation} />}
    </LoadedView>
  );
}
