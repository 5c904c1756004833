// The pane's fixed English texts (the dictionary keys it uses live in i18n/locales).

export const PREVIEW_TEXTS = {
  selectArtifact: 'Select an artifact from the right panel to preview',
  noContent: 'No content available',
  noData: 'No data available',
  noSlides: 'No slides available',
  notAvailable: 'Preview not available',
  switchToCode: 'Switch to Code view to see the content',
  documentWithoutPath:
    'Use the external link button above to open with Microsoft Word or other compatible applications.',
  fontCannotPreview: 'Font files cannot be previewed in the app.',
  openInFontViewer: 'Open in Font Viewer',
  tooLarge: 'This file is too large to preview in the app.',
  fileSizePrefix: 'File size: ',
  openInSystemApp: 'Open in System App',
  showMore: 'Show more',
  showLess: 'Show less',
  paragraphs: ' paragraphs',
  rowsTimes: ' rows ×',
  columns: ' columns',
  emptySheet: 'Empty sheet',
  slidePrefix: 'Slide ',
  pagePrefix: 'Page ',
  previousSlide: 'Previous slide',
  nextSlide: 'Next slide',
  videoFallback: 'Your browser does not support the video tag.',
  audioSuffix: ' Audio',
  rewind: 'Rewind 10s',
  forward: 'Forward 10s',
  play: 'Play',
  pause: 'Pause',
  failedToPlay: 'Failed to play: ',
  audioError: 'Audio error: ',
  unknownError: 'Unknown error',
  noSearchResults: 'No search results',
  showRawContent: 'Show raw content',
  searchResults: 'Search Results',
  results: ' results',
  pdfPage: 'PDF page ',
  workbookTimedOut: 'Reading the workbook took longer than 30 seconds',
} as const;

/** Per preview: its missing-path text, loading line, log prefix, fetch word and fallback button. */
export const PREVIEW_KINDS = {
  document: {
    missingPath: 'No DOCX file path available',
    loading: 'Loading document...',
    log: '[DOCX Preview]',
    fetchWord: 'DOCX',
    openButton: 'Open in Word',
  },
  spreadsheet: {
    missingPath: 'No Excel file path available',
    loading: 'Loading Excel...',
    log: '[Excel Preview]',
    fetchWord: 'Excel',
    openButton: 'Open in Excel',
  },
  presentation: {
    missingPath: 'No PPTX file path available',
    loading: 'Loading presentation...',
    log: '[PPTX Preview]',
    fetchWord: 'PPTX',
    openButton: 'Open in PowerPoint',
  },
  pdf: { missingPath: 'No PDF file path available', loading: 'Loading PDF...', log: '[PDF Preview]', fetchWord: 'PDF' },
  image: {
    missingPath: 'No image file path available',
    loading: 'Loading image...',
    log: '[Image Preview]',
    fetchWord: 'image',
  },
  video: {
    missingPath: 'No video file path available',
    loading: 'Loading video...',
    log: '[Video Preview]',
    fetchWord: 'video',
    openButton: 'Open in Video Player',
  },
  audio: {
    missingPath: 'No audio file path available',
    loading: 'Loading audio...',
    log: '[Audio Preview]',
    fetchWord: 'audio',
  },
} as const;

export type LoadedKind = keyof typeof PREVIEW_KINDS;
export type LoadedKindTexts = {
  missingPath: string;
  loading: string;
  log: string;
  fetchWord: string;
  openButton?: string;
};
