import { fireEvent, screen } from '@testing-library/react';
import { BUILT_IN_LOGO } from '../i18n/clientConfig';
import { renderWithProviders } from '../testing/renderWithProviders';
import { Logo } from './Logo';

describe('Logo', () => {
  it('replaces a logo that fails to load with the built-in one', async () => {
    vi.spyOn(globalThis, 'fetch').mockResolvedValue(Response.json({}));
    renderWithProviders(<Logo />);
    const logo = screen.getByRole('img');
    expect(logo).toHaveAttribute('src', '/app-icon.png');
    fireEvent.error(logo);
    expect(screen.getByRole('img')).toHaveAttribute('src', BUILT_IN_LOGO);
  });
});
