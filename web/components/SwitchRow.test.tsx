import { fireEvent, render, screen } from '@testing-library/react';
import { SwitchRow } from './SwitchRow';

describe('SwitchRow', () => {
  it('is named by its label, described by its line, and reports the state a click asks for', () => {
    const onChange = vi.fn();
    render(<SwitchRow label="Debug logging" description="Writes more detail" checked={false} onChange={onChange} />);
    const toggle = screen.getByRole('switch', { name: 'Debug logging' });
    expect(toggle).toHaveAccessibleName('Debug logging');
    expect(toggle).toHaveAccessibleDescription('Writes more detail');
    expect(toggle).not.toBeChecked();
    fireEvent.click(screen.getByText('Writes more detail'));
    expect(onChange).toHaveBeenCalledExactlyOnceWith(true);
  });
});
