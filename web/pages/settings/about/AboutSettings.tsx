// The About page of the settings dialog: the product, its version and build, the update check with
// the package download, and the maker's contact.
import { Dialog } from '../../../components/Dialog';
import { Icon } from '../../../components/Icon';
import { Logo } from '../../../components/Logo';
import { useClientConfig } from '../../../i18n/useClientConfig';
import { useAppName, useLanguage } from '../../../i18n/useLanguage';
import { formatPackageSize, progressView } from './versions';
import { useUpdateCheck } from './useUpdateCheck';
import './about.css';

const BUILD = '2026.03.27';

export function AboutSettings() {
  const { t } = useLanguage();
  const s = t.settings;
  const { appName, replaceAppName } = useAppName();
  const { config } = useClientConfig();
  const update = useUpdateCheck(s);
  const { state, status, release, saved } = update;
  const busy = state === 'checking' || state === 'downloading';

  const label = !update.target
    ? s.downloadNewVersion
    : status === 'unauthenticated'
      ? s.pleaseLoginFirst
      : state === 'checking'
        ? s.checkingVersion
        : state === 'downloading'
          ? s.downloadingLatestVersion
          : state === 'downloaded'
            ? s.openDownloadFolder
            : state === 'error'
              ? s.checkFailedRetry
              : state === 'available'
                ? s.downloadLatestVersion
                : s.alreadyLatestVersion;
  const icon = busy ? 'spinner' : state === 'downloaded' ? 'folder' : 'download';
  const line = saved
    ? `${s.packageSavedTo}: ${saved.path}`
    : state === 'available' && release
      ? `${s.latestVersionLabel}: ${release.package_version}`
      : state === 'error'
        ? update.error
        : null;
  const view = progressView(update.progress);
  const downloading = state === 'downloading';

  return (
    <div className="settings-page about-page">
      <section className="about-identity">
        <Logo className="about-logo" />
        <div className="about-name">
          <h4>{appName}</h4>
          <p className="settings-description">{replaceAppName(s.aiPlatform)}</p>
        </div>
        <div className="about-update">
          <button
            type="button"
            className="button primary"
            disabled={status === 'authenticated' && busy}
            onClick={() => void update.mainClick()}
          >
            <Icon name={icon} className={busy ? 'spin' : undefined} />
            {label}
          </button>
          {line && (
            <p
              className={state === 'error' && !saved ? 'field-error' : 'settings-description'}
              data-testid="update-line"
            >
              {line}
            </p>
          )}
        </div>
      </section>
      <div className="field-row">
        <div className="settings-card">
          <span className="settings-card-text">{s.version}</span>
          <span className="settings-card-value" data-testid="current-version">
            {update.identity.version}
          </span>
        </div>
        <div className="settings-card">
          <span className="settings-card-text">{s.build}</span>
          <span className="settings-card-value">{BUILD}</span>
        </div>
      </div>
      <section className="settings-card">
        <h4 className="settings-card-title">{s.contactUs}</h4>
        <p className="settings-card-text">{s.contactUsDescription}</p>
        <button
          type="button"
          className="settings-row about-contact"
          onClick={() => void navigator.clipboard?.writeText(config.wechatId).catch(() => undefined)}
        >
          <span className="settings-row-label">{s.wechatId}</span>
          <span>{config.wechatId}</span>
        </button>
        {config.qrCodePath && (
          <figure className="about-qr">
            <img src={config.qrCodePath} alt={s.wechatQR} />
            <figcaption className="settings-description">{s.scanQR}</figcaption>
          </figure>
        )}
      </section>

      <Dialog
        open={update.downloadOpen}
        onClose={() => !downloading && update.setDownloadOpen(false)}
        title={s.downloadDialogTitle}
      >
        <p className="settings-description">
          {downloading ? s.downloadDialogDownloadingDescription : s.downloadDialogDescription}
        </p>
        <div className="field-row about-dialog-boxes">
          <div className="settings-card">
            <span className="settings-card-text">{s.downloadDialogVersionLabel}</span>
            <span className="settings-card-value">{release?.package_version ?? '--'}</span>
          </div>
          <div className="settings-card">
            <span className="settings-card-text">{s.downloadDialogSizeLabel}</span>
            <span className="settings-card-value">{formatPackageSize(release?.package_size)}</span>
          </div>
        </div>
        {downloading ? (
          <div className="about-progress">
            <div className="about-progress-head">
              <span>{s.downloadingLatestVersion}</span>
              <span>{view.label}</span>
            </div>
            <div className="about-progress-track" role="progressbar" aria-valuenow={view.barPercent}>
              <div className="about-progress-bar" style={{ width: `${view.barPercent}%` }} />
            </div>
            <p className="settings-description">{view.amount ?? s.downloadProgressPreparing}</p>
          </div>
        ) : (
          <div className="settings-actions about-dialog-actions">
            <button type="button" className="button" onClick={() => update.setDownloadOpen(false)}>
              {s.downloadDialogLater}
            </button>
            <button type="button" className="button primary" onClick={() => void update.download()}>
              {s.downloadDialogNow}
            </button>
          </div>
        )}
      </Dialog>

      <Dialog open={update.confirming} onClose={() => update.answerConfirmation(false)} title={s.downloadDialogTitle}>
        <p className="settings-description">{s.packageAlreadyDownloadedPrompt}</p>
        <div className="settings-actions about-dialog-actions">
          <button type="button" className="button" onClick={() => update.answerConfirmation(false)}>
            {t.common.cancel}
          </button>
          <button type="button" className="button primary" onClick={() => update.answerConfirmation(true)}>
            {t.common.ok}
          </button>
        </div>
      </Dialog>

      <Dialog open={update.installOpen} onClose={() => update.setInstallOpen(false)} title={s.installReadyDialogTitle}>
        <p className="settings-description">{s.installReadyDialogDescription}</p>
        <p className="settings-description">
          {s.packageSavedTo}: {saved?.path ?? '--'}
        </p>
        <div className="settings-actions about-dialog-actions">
          <button type="button" className="button" onClick={() => update.setInstallOpen(false)}>
            {s.installReadyDialogLater}
          </button>
          <button type="button" className="button primary" onClick={() => void update.quitNow()}>
            {s.installReadyDialogQuitNow}
          </button>
        </div>
      </Dialog>
    </div>
  );
}
