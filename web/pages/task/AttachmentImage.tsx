import { useEffect, useRef, useState } from 'react';
import type { Attachment } from '../../agent/events';

const NEAR_VIEW = '100px';

/** True once the element has come within 100 pixels of the visible area (at once without an observer). */
function useNearView<T extends Element>() {
  const ref = useRef<T>(null);
  const [near, setNear] = useState(typeof IntersectionObserver === 'undefined');
  useEffect(() => {
    const element = ref.current;
    if (near || !element) return;
    const observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((e) => e.isIntersecting)) setNear(true);
      },
      { rootMargin: NEAR_VIEW },
    );
    observer.observe(element);
    return () => observer.disconnect();
  }, [near]);
  return { ref, near };
}

/** A user message's image: a grey placeholder until its data is read and it comes near the view. */
export function AttachmentImage({ attachment }: { attachment: Attachment }) {
  const { ref, near } = useNearView<HTMLSpanElement>();
  if (!attachment.isLoading && !attachment.data) return <span className="attachment-name">{attachment.name}</span>;
  const ready = near && !attachment.isLoading;
  return (
    <span ref={ref} className="attachment-image">
      {ready ? (
        <img src={attachment.data} alt={attachment.name} />
      ) : (
        <span className="image-placeholder" role="img" aria-label={attachment.name} aria-busy="true" />
      )}
    </span>
  );
}
