import { AVATAR_HARD_LIMIT_CHARS, AVATAR_TARGET_CHARS, avatarTexts, chooseEncoding, squareCrop } from './avatarImage';

describe('avatar picture', () => {
  it('cuts a 4000 × 3000 picture to its centred square drawn at 512', () => {
    expect(squareCrop(4000, 3000)).toEqual({ sx: 500, sy: 0, side: 3000, drawSide: 512 });
    expect(squareCrop(300, 400)).toEqual({ sx: 0, sy: 50, side: 300, drawSide: 300 });
  });

  it('takes the first encoding that fits, then a last JPEG within the hard limit', () => {
    const sizes = (lengths: number[]) => {
      const calls: string[] = [];
      const encode = (type: string, quality: number) => {
        calls.push(`${type}@${quality}`);
        return 'x'.repeat(lengths[calls.length - 1]);
      };
      return { calls, encode };
    };
    const fits = sizes([AVATAR_TARGET_CHARS + 1, AVATAR_TARGET_CHARS]);
    expect(chooseEncoding(fits.encode)).toHaveLength(AVATAR_TARGET_CHARS);
    expect(fits.calls).toEqual(['image/webp@0.82', 'image/webp@0.72']);

    const big = AVATAR_TARGET_CHARS + 1;
    const last = sizes([big, big, big, big, AVATAR_HARD_LIMIT_CHARS]);
    expect(chooseEncoding(last.encode)).toHaveLength(AVATAR_HARD_LIMIT_CHARS);
    expect(last.calls.at(-1)).toBe('image/jpeg@0.6');

    const tooBig = sizes([big, big, big, big, AVATAR_HARD_LIMIT_CHARS + 1]);
    expect(() => chooseEncoding(tooBig.encode)).toThrow(avatarTexts.tooLarge);
  });
});
