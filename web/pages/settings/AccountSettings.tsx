// The account page of the settings dialog: profile, status, sync and sign-out.
import { accountPageTexts as t } from '../../account/texts';
import { Icon } from '../../components/Icon';
import { useAccountPage } from './useAccountPage';

function ReadOnlyField({ label, value }: { label: string; value?: string }) {
  return (
    <label className="settings-field">
      <span>{label}</span>
      <input readOnly value={value || t.empty} />
    </label>
  );
}

export function AccountSettings() {
  const page = useAccountPage();
  const { account, user } = page;
  return (
    <div className="account-settings">
      <section className="account-profile">
        <label className="avatar-large" title={t.changeAvatar}>
          {page.avatar ? <img src={page.avatar} alt={t.changeAvatar} /> : <Icon name="user" />}
          <input
            type="file"
            accept="image/*"
            className="visually-hidden"
            aria-label={t.changeAvatar}
            onChange={(e) => void page.chooseAvatar(e)}
          />
        </label>
        <label className="settings-field">
          <span>{t.nickname}</span>
          <input
            value={page.nickname}
            placeholder={t.nicknamePlaceholder}
            onChange={(e) => page.setNickname(e.target.value)}
          />
        </label>
        <ReadOnlyField label={t.account} value={user?.account} />
        <ReadOnlyField label={t.mobile} value={user?.mobile} />
        <button
          type="button"
          className="button primary"
          disabled={!page.changed || page.saving}
          onClick={() => void page.save()}
        >
          {page.saving && <span className="spinner" aria-hidden="true" />}
          {t.save}
        </button>
        {page.error && <span role="alert">{page.error}</span>}
      </section>
      <section className="account-cards">
        <div className="card">
          <strong>{t.status}</strong>
          <p>{page.statusText}</p>
        </div>
        <div className="card">
          <strong>{t.sync}</strong>
          <button type="button" className="button" onClick={() => void account.refreshRemoteState()}>
            {t.syncButton}
          </button>
        </div>
      </section>
      <section>
        <h4>{t.security}</h4>
        <p>
          {t.lastLogin}: {page.lastLoginText}
        </p>
      </section>
      <section>
        <h4>{t.actions}</h4>
        <button type="button" className="button danger" onClick={() => void account.logout()}>
          {t.logout}
        </button>
      </section>
    </div>
  );
}
