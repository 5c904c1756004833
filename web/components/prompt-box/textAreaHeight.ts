// The prompt box's text area grows with its text between two heights and scrolls beyond the larger.
export type PromptBoxVariant = 'home' | 'reply';

const HEIGHTS: Record<PromptBoxVariant, { min: number; max: number }> = {
  home: { min: 56, max: 200 },
  reply: { min: 20, max: 120 },
};

export function textAreaHeight(contentHeight: number, variant: PromptBoxVariant): { height: number; scrolls: boolean } {
  const { min, max } = HEIGHTS[variant];
  return { height: Math.min(Math.max(contentHeight, min), max), scrolls: contentHeight > max };
}

/** Sizes the field to its content. */
export function fitTextArea(field: HTMLTextAreaElement, variant: PromptBoxVariant): void {
  field.style.height = 'auto';
  const { height, scrolls } = textAreaHeight(field.scrollHeight, variant);
  field.style.height = `${height}px`;
  field.style.overflowY = scrolls ? 'auto' : 'hidden';
}
