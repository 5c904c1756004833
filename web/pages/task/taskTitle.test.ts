import { describe, expect, it } from 'vitest';
import { displayTitle, editedTitle, titleFieldWidth } from './taskTitle';

describe('the task title', () => {
  it('reads as the prompt cut to 40 characters, or the task id without one', () => {
    expect(displayTitle('x'.repeat(41), '1')).toBe(`${'x'.repeat(40)}...`);
    expect(displayTitle('x'.repeat(40), '1')).toBe('x'.repeat(40));
    expect(displayTitle('', '17')).toBe('Task 17');
  });

  it.each([
    ['', 20],
    ['a'.repeat(18), 20],
    ['a'.repeat(30), 32],
    ['a'.repeat(48), 50],
    ['a'.repeat(80), 50],
  ])('a field for %j is %i characters wide', (text, width) => {
    expect(titleFieldWidth(text)).toBe(width);
  });

  it.each([
    ['  New name ', 'Old', 'New name'],
    ['Old', 'Old', null],
    [' Old ', 'Old', null],
    ['   ', 'Old', null],
  ])('an edit to %j of %j saves %j', (draft, current, saved) => {
    expect(editedTitle(draft, current)).toBe(saved);
  });
});
