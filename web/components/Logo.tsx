import { useState } from 'react';
import { BUILT_IN_LOGO } from '../i18n/clientConfig';
import { useClientConfig } from '../i18n/useClientConfig';
import { useLanguage } from '../i18n/useLanguage';

/** The configured logo; one that fails to load is replaced by the built-in logo. */
export function Logo({ className }: { className?: string }) {
  const { config } = useClientConfig();
  const { t } = useLanguage();
  const [failed, setFailed] = useState<string | null>(null);
  const src = config.logoPath && failed !== config.logoPath ? config.logoPath : BUILT_IN_LOGO;
  return (
    <img
      className={`logo ${className ?? ''}`}
      src={src}
      alt={t.sidebar.logo.alt}
      onError={() => setFailed(config.logoPath)}
    />
  );
}
