// The local API server's look-up of a web page's title and description, for links of the knowledge base.
import { apiUrl, jsonPost } from './localApi';

export interface LinkMetadataReply {
  success: boolean;
  title: string;
  description: string;
  error: string;
}

const text = (value: unknown) => (typeof value === 'string' ? value : '');

/** The server's answer for `url` as typed; a failed request or unreadable reply rejects. */
export async function fetchLinkMetadata(url: string): Promise<LinkMetadataReply> {
  const reply = await fetch(apiUrl('/files/fetch-metadata'), jsonPost({ url }));
  const body = (await reply.json()) as Record<string, unknown> | null;
  return {
    success: body?.success === true,
    title: text(body?.title),
    description: text(body?.description),
    error: text(body?.error),
  };
}
