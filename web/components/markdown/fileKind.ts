import type { IconName } from '../Icon';
import { lowerExtension } from '../../shell/path';

export interface FileKindStyle {
  icon: IconName;
  color: string;
}

const colors = {
  amber: '#d97706',
  red: '#dc2626',
  blue: '#2563eb',
  green: '#16a34a',
  orange: '#ea580c',
  purple: '#9333ea',
  cyan: '#0891b2',
  pink: '#db2777',
  slate: '#475569',
  yellow: '#ca8a04',
  grey: '#6b7280',
};

const byExtension: [string[], FileKindStyle][] = [
  [['pdf'], { icon: 'file', color: colors.red }],
  [['doc', 'docx'], { icon: 'file', color: colors.blue }],
  [['xls', 'xlsx'], { icon: 'file', color: colors.green }],
  [['ppt', 'pptx'], { icon: 'file', color: colors.orange }],
  [['png', 'jpg', 'jpeg', 'gif', 'svg', 'webp', 'bmp', 'ico'], { icon: 'file', color: colors.purple }],
  [['mp3', 'wav', 'ogg', 'flac', 'm4a', 'aac'], { icon: 'file', color: colors.cyan }],
  [['mp4', 'avi', 'mov', 'wmv', 'flv', 'mkv', 'webm'], { icon: 'file', color: colors.pink }],
  [['py', 'ts', 'tsx'], { icon: 'code', color: colors.blue }],
  [['js', 'jsx'], { icon: 'code', color: colors.yellow }],
  [['java', 'cpp', 'c', 'h', 'cs', 'rb', 'go', 'rs', 'php', 'swift', 'kt'], { icon: 'code', color: colors.slate }],
];

/** The coloured square of a reference card: amber folder, or by the file's extension. */
export function fileKindStyle(name: string, isDirectory: boolean): FileKindStyle {
  if (isDirectory) return { icon: 'folder', color: colors.amber };
  const extension = lowerExtension(name);
  return byExtension.find(([list]) => list.includes(extension))?.[1] ?? { icon: 'file', color: colors.grey };
}
