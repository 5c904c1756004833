// The add-link dialog's state: Fetch Info fills title and description from the page; Add records the
// link with its text in the interface language of the moment.
import { useState } from 'react';
import { createKnowledgeDoc } from '../../data/services';
import { useLanguage } from '../../i18n/useLanguage';
import { fetchLinkMetadata } from '../../service/linkMetadata';
import { composeLinkText } from '../../components/knowledge/linkText';

const parsedUrl = (text: string): URL | null => {
  try {
    return new URL(text);
  } catch {
    return null;
  }
};

export function useAddLink(onAdded: () => Promise<void>) {
  const { t } = useLanguage();
  const [open, setOpen] = useState(false);
  const [url, setUrl] = useState('');
  const [title, setTitle] = useState('');
  const [description, setDescription] = useState('');
  const [fetching, setFetching] = useState(false);

  const close = () => {
    setOpen(false);
    setUrl('');
    setTitle('');
    setDescription('');
  };

  const fetchInfo = async () => {
    if (!url.trim()) return;
    if (!parsedUrl(url)) {
      console.warn('[Knowledge] Invalid URL format:', url);
      return;
    }
    setFetching(true);
    try {
      const reply = await fetchLinkMetadata(url);
      if (reply.success) {
        if (reply.title) setTitle(reply.title);
        if (reply.description) setDescription(reply.description);
      } else {
        console.warn('[Knowledge] Fetch metadata failed:', reply.error);
      }
    } catch (error) {
      console.error('[Knowledge] Failed to fetch metadata:', error);
    }
    setFetching(false);
  };

  const add = async () => {
    if (!url.trim()) {
      window.alert(t.knowledge.link.urlRequired);
      return;
    }
    const name = title.trim() || parsedUrl(url)?.hostname;
    if (!name) return;
    try {
      await createKnowledgeDoc({
        filename: name,
        file_type: 'text/uri-list',
        file_path: url,
        file_size: 0,
        content: composeLinkText(url, name, description, t.knowledge.link),
        content_type: 'link',
      });
      await onAdded();
      close();
    } catch (error) {
      console.error('Failed to add link:', error);
      window.alert(t.knowledge.link.addFailed);
    }
  };

  return {
    open,
    show: () => setOpen(true),
    close,
    url,
    setUrl,
    title,
    setTitle,
    description,
    setDescription,
    fetching,
    fetchInfo,
    add,
  };
}

export type AddLinkState = ReturnType<typeof useAddLink>;
