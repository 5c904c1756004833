import { defaultProviders } from './defaults';
import type { ProviderPreset } from './types';

/**
 * Adds every compiled-in preset missing from `loaded` (by id), then keeps one provider per lower-cased
 * name: the first keeps its place and takes the later one's value only when that one has more models.
 */
export function mergeProviders(loaded: unknown): ProviderPreset[] {
  const list: ProviderPreset[] = Array.isArray(loaded) ? loaded.filter((p) => p && typeof p === 'object') : [];
  const ids = new Set(list.map((p) => p.id));
  const withPresets = [...list, ...defaultProviders().filter((p) => !ids.has(p.id))];
  const out: ProviderPreset[] = [];
  const indexByName = new Map<string, number>();
  for (const provider of withPresets) {
    const name = String(provider.name ?? '').toLowerCase();
    const at = indexByName.get(name);
    if (at === undefined) {
      indexByName.set(name, out.length);
      out.push(provider);
    } else if (modelCount(provider) > modelCount(out[at])) {
      out[at] = provider;
    }
  }
  return out;
}

function modelCount(provider: ProviderPreset): number {
  return Array.isArray(provider.models) ? provider.models.length : 0;
}
