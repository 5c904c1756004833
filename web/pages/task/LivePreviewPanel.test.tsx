import { fireEvent, screen } from '@testing-library/react';
import { enUS } from '../../i18n/locales/en-US';
import { renderWithProviders } from '../../testing/renderWithProviders';
import { LivePreviewPanel, type LivePreviewPanelProps } from './LivePreviewPanel';

const p = enUS.preview;
const URL_ = 'http://localhost:5173/';

function renderPanel(props: Partial<LivePreviewPanelProps>) {
  const handlers = { onStart: vi.fn(), onStop: vi.fn(), onClose: vi.fn() };
  renderWithProviders(<LivePreviewPanel url={null} status="idle" error={null} {...handlers} {...props} />);
  return handlers;
}

describe('LivePreviewPanel', () => {
  beforeEach(() => vi.spyOn(globalThis, 'fetch').mockResolvedValue(new Response('{}')));

  it.each([
    ['starting', { status: 'starting' }, [p.startingServer, p.installingDeps, p.firstRunHint], null],
    ['error', { status: 'error', error: 'Port busy' }, [p.previewError, 'Port busy'], p.retry],
    ['idle', { status: 'idle' }, [p.livePreviewHint], p.startPreview],
  ] as const)('shows the %s state and starts from it when it offers a button', (_, props, texts, button) => {
    const { onStart } = renderPanel(props);
    for (const text of texts) expect(screen.getByText(text)).toBeInTheDocument();
    expect(document.querySelector('iframe')).toBeNull();
    expect(screen.queryByRole('button', { name: p.stopServer })).toBeNull();
    if (button) {
      fireEvent.click(screen.getByRole('button', { name: button }));
      expect(onStart).toHaveBeenCalledOnce();
    }
  });

  it('offers no start button without a start action', () => {
    renderPanel({ onStart: undefined });
    expect(screen.queryByRole('button', { name: p.startPreview })).toBeNull();
  });

  it('shows the running server in a sandboxed frame, reloads it and stops the server', () => {
    const { onStop, onClose } = renderPanel({ status: 'running', url: URL_ });
    const frame = () => document.querySelector('iframe')!;
    const first = frame();
    expect(first).toHaveAttribute('src', URL_);
    expect(first.getAttribute('sandbox')).toBe('allow-scripts allow-forms allow-popups');
    fireEvent.click(screen.getByRole('button', { name: p.refresh }));
    expect(frame()).not.toBe(first);
    const second = frame();
    fireEvent.keyDown(window, { key: 'r', ctrlKey: true });
    expect(frame()).not.toBe(second);
    fireEvent.click(screen.getByRole('button', { name: p.fullscreen }));
    expect(screen.getByTestId('live-preview')).toHaveClass('live-preview-fullscreen');
    fireEvent.click(screen.getByRole('button', { name: p.stopServer }));
    fireEvent.click(screen.getByRole('button', { name: p.close }));
    expect(onStop).toHaveBeenCalledOnce();
    expect(onClose).toHaveBeenCalledOnce();
  });

  it('in the desktop shell, an address the system cannot open says why in the panel', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const invoke = vi.fn().mockRejectedValue(new Error('No browser is set'));
    window.__VORENDALE_IPC__ = { invoke };
    try {
      renderPanel({ status: 'running', url: URL_ });
      fireEvent.click(screen.getByRole('button', { name: p.openInNewTab }));
      expect(await screen.findByRole('alert')).toHaveTextContent(`Could not open ${URL_}: No browser is set`);
      expect(invoke).toHaveBeenCalledWith('opener:open_url', { url: URL_ });
    } finally {
      delete window.__VORENDALE_IPC__;
    }
  });

  it('opens the address in a new browser tab outside the desktop shell', () => {
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    renderPanel({ status: 'running', url: URL_ });
    fireEvent.click(screen.getByRole('button', { name: p.openInNewTab }));
    expect(open).toHaveBeenCalledWith(URL_, '_blank', 'noopener,noreferrer');
  });
});
