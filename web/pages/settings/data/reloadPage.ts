// Reloads the interface, so every provider reads the settings and records again.
export function reloadPage(): void {
  window.location.reload();
}
