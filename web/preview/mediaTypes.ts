// The media type a local file is wrapped with for the web view, by extension.
import { extensionOf } from './artifact';

const IMAGE: Record<string, string> = {
  png: 'image/png',
  jpg: 'image/jpeg',
  jpeg: 'image/jpeg',
  gif: 'image/gif',
  webp: 'image/webp',
  svg: 'image/svg+xml',
  bmp: 'image/bmp',
  ico: 'image/x-icon',
};
const AUDIO: Record<string, string> = {
  mp3: 'audio/mpeg',
  wav: 'audio/wav',
  ogg: 'audio/ogg',
  m4a: 'audio/mp4',
  aac: 'audio/aac',
  flac: 'audio/flac',
  wma: 'audio/x-ms-wma',
  aiff: 'audio/aiff',
  aud: 'audio/basic',
};
const VIDEO: Record<string, string> = {
  mp4: 'video/mp4',
  webm: 'video/webm',
  ogg: 'video/ogg',
  mov: 'video/quicktime',
  avi: 'video/x-msvideo',
  mkv: 'video/x-matroska',
  m4v: 'video/x-m4v',
  wmv: 'video/x-ms-wmv',
  flv: 'video/x-flv',
  '3gp': 'video/3gpp',
};

const GROUPS = {
  image: [IMAGE, 'image/png'],
  audio: [AUDIO, 'audio/mpeg'],
  video: [VIDEO, 'video/mp4'],
} as const;

export function mediaTypeOf(group: keyof typeof GROUPS, name: string): string {
  const [table, fallback] = GROUPS[group];
  return table[extensionOf(name)] ?? fallback;
}
