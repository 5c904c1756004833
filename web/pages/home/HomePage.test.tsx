import { render, screen } from '@testing-library/react';
import { HomePage } from './HomePage';

describe('HomePage', () => {
  it('shows the product name as its heading', () => {
    render(<HomePage />);
    expect(screen.getByRole('heading', { name: 'Vorendale' })).toBeInTheDocument();
  });
});
