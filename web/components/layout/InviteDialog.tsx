import { useState } from 'react';
import { useTarnwick } from '../../account/AccountProvider';
import { inviteCodeOf } from '../../account/inviteCode';
import { buildShareLink } from '../../i18n/clientConfig';
import { useClientConfig } from '../../i18n/useClientConfig';
import { useLanguage } from '../../i18n/useLanguage';
import { Dialog } from '../Dialog';
import { Icon } from '../Icon';
import { inviteTexts } from './fixedTexts';

const COPIED_FOR_MS = 2000;

export function InviteDialog({ open, onClose }: { open: boolean; onClose: () => void }) {
  const { t } = useLanguage();
  const { config } = useClientConfig();
  const { session, bootstrap } = useTarnwick();
  const [copied, setCopied] = useState<'code' | 'link' | null>(null);
  const code = inviteCodeOf(session, bootstrap);
  const link = buildShareLink(config.shareUrl, code);
  const message = `${inviteTexts.messageStart}${code}${inviteTexts.messageMiddle}${link}`;
  const copy = async (which: 'code' | 'link') => {
    try {
      await navigator.clipboard.writeText(message);
      setCopied(which);
      setTimeout(() => setCopied(null), COPIED_FOR_MS);
    } catch (error) {
      console.error('Failed to copy invite message:', error);
    }
  };
  return (
    <Dialog open={open} onClose={onClose} title={t.sidebar.inviteFriends.title} className="invite-dialog">
      <button type="button" className="icon-button dialog-close" aria-label={t.common.close} onClick={onClose}>
        <Icon name="close" />
      </button>
      <p className="dialog-text">{inviteTexts.description}</p>
      <div className="field">
        <span className="field-label">{inviteTexts.codeLabel}</span>
        <div className="invite-row">
          <span className="invite-code">{code || inviteTexts.noCode}</span>
          <button type="button" className="button" disabled={!code} onClick={() => copy('code')}>
            {copied === 'code' ? inviteTexts.codeCopied : inviteTexts.copyCode}
          </button>
        </div>
      </div>
      <div className="field">
        <span className="field-label">{t.sidebar.inviteFriends.shareLink}</span>
        <div className="invite-row">
          <input className="text-input" readOnly value={link} />
          <button type="button" className="button" onClick={() => copy('link')}>
            {copied === 'link' ? t.sidebar.inviteFriends.copied : t.sidebar.inviteFriends.copyLink}
          </button>
        </div>
      </div>
      {config.qrCodePath && (
        <figure className="invite-qr">
          <img src={config.qrCodePath} alt={t.sidebar.inviteFriends.wechatQR} />
          <figcaption>{t.sidebar.inviteFriends.addWechat}</figcaption>
        </figure>
      )}
    </Dialog>
  );
}
