// The account page of the settings dialog: profile, status, sync and sign-out.
import { accountPageTexts as t } from '../../account/texts';
import { Icon } from '../../components/Icon';
import { useAccountPage } from './useAccountPage';

function ReadOnlyField({ label, value }: { label: string; value?: string }) {
  return (
    <label className="field">
      <span className="field-label">{label}</span>
      <input className="text-input" readOnly value={value || t.empty} />
    </label>
  );
}

export function AccountSettings() {
  const page = useAccountPage();
  const { account, user } = page;
  return (
    <div className="settings-page">
      <section className="account-profile">
        <label className="avatar-large" title={t.changeAvatar}>
          {page.avatar ? <img src={page.avatar} alt={t.changeAvatar} /> : <Icon name="user" className="icon-large" />}
          <input
            type="file"
            accept="image/*"
            className="visually-hidden"
            aria-label={t.changeAvatar}
            onChange={(e) => void page.chooseAvatar(e)}
          />
        </label>
        <div className="account-profile-fields">
          <label className="field">
            <span className="field-label">{t.nickname}</span>
            <input
              className="text-input"
              value={page.nickname}
              placeholder={t.nicknamePlaceholder}
              onChange={(e) => page.setNickname(e.target.value)}
            />
          </label>
          <div className="field-row">
            <ReadOnlyField label={t.account} value={user?.account} />
            <ReadOnlyField label={t.mobile} value={user?.mobile} />
          </div>
          <div className="settings-actions">
            <button
              type="button"
              className="button primary"
              disabled={!page.changed || page.saving}
              onClick={() => void page.save()}
            >
              {page.saving && <span className="spinner" aria-hidden="true" />}
              {t.save}
            </button>
            {page.error && (
              <span role="alert" className="field-error">
                {page.error}
              </span>
            )}
          </div>
        </div>
      </section>
      <div className="field-row">
        <section className="settings-card">
          <h4 className="settings-card-title">{t.status}</h4>
          <p className="settings-card-value">{page.statusText}</p>
        </section>
        <section className="settings-card">
          <h4 className="settings-card-title">{t.sync}</h4>
          <div>
            <button type="button" className="button" onClick={() => void account.refreshRemoteState()}>
              {t.syncButton}
            </button>
          </div>
        </section>
      </div>
      <section className="settings-section">
        <h4 className="settings-section-title">{t.security}</h4>
        <div className="settings-row">
          <span className="settings-row-label">{t.lastLogin}</span>
          <span>{page.lastLoginText}</span>
        </div>
      </section>
      <section className="settings-section">
        <h4 className="settings-section-title">{t.actions}</h4>
        <div>
          <button type="button" className="button danger" onClick={() => void account.logout()}>
            {t.logout}
          </button>
        </div>
      </section>
    </div>
  );
}
