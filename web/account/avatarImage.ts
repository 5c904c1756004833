// Turns a chosen picture into the avatar data URL: its centred square, at most 512 pixels a side, in the
// first encoding that fits 900000 characters (a last JPEG may take up to 5242880).

export const AVATAR_MAX_SIDE = 512;
export const AVATAR_TARGET_CHARS = 900000;
export const AVATAR_HARD_LIMIT_CHARS = 5242880;

const ENCODINGS: ReadonlyArray<[string, number]> = [
  ['image/webp', 0.82],
  ['image/webp', 0.72],
  ['image/jpeg', 0.78],
  ['image/jpeg', 0.68],
];
const LAST_RESORT: [string, number] = ['image/jpeg', 0.6];

export const avatarTexts = {
  loadFailed: '图片加载失败',
  noCanvas: '图片处理失败',
  tooLarge: '头像图片过大，请更换后重试',
  failed: '头像处理失败',
};

export type Encode = (type: string, quality: number) => string;

/** The centred square of a width × height picture and the side it is drawn at. */
export function squareCrop(width: number, height: number) {
  const side = Math.min(width, height);
  return { sx: (width - side) / 2, sy: (height - side) / 2, side, drawSide: Math.min(side, AVATAR_MAX_SIDE) };
}

export function chooseEncoding(encode: Encode): string {
  for (const [type, quality] of ENCODINGS) {
    const url = encode(type, quality);
    if (url.length <= AVATAR_TARGET_CHARS) return url;
  }
  const last = encode(...LAST_RESORT);
  if (last.length > AVATAR_HARD_LIMIT_CHARS) throw new Error(avatarTexts.tooLarge);
  return last;
}

function loadImage(file: File): Promise<HTMLImageElement> {
  const url = URL.createObjectURL(file);
  return new Promise<HTMLImageElement>((resolve, reject) => {
    const image = new Image();
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error(avatarTexts.loadFailed));
    image.src = url;
  }).finally(() => URL.revokeObjectURL(url));
}

export async function avatarDataUrl(file: File): Promise<string> {
  const image = await loadImage(file);
  const crop = squareCrop(image.naturalWidth, image.naturalHeight);
  const canvas = document.createElement('canvas');
  canvas.width = crop.drawSide;
  canvas.height = crop.drawSide;
  const context = canvas.getContext('2d');
  if (!context) throw new Error(avatarTexts.noCanvas);
  context.imageSmoothingEnabled = true;
  context.imageSmoothingQuality = 'high';
  context.drawImage(image, crop.sx, crop.sy, crop.side, crop.side, 0, 0, crop.drawSide, crop.drawSide);
  return chooseEncoding((type, quality) => canvas.toDataURL(type, quality));
}
