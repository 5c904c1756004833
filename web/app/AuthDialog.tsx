// The sign-in dialog: phone code, password, registration and password change. It has no close control.
import { useId, type FormEvent, type ReactNode } from 'react';
import { useAppName } from '../i18n/useLanguage';
import { Dialog } from '../components/Dialog';
import { authModeTexts, authTexts as t } from '../account/texts';
import { canSubmit, useAuthForm, type AuthFields } from '../account/useAuthForm';
import { useTarnwick } from '../account/AccountProvider';
import type { AccountState } from '../account/useAccountState';

interface AuthDialogProps {
  account: AccountState;
}

interface FieldProps {
  label: string;
  name: keyof AuthFields;
  placeholder: string;
  type?: string;
  fields: AuthFields;
  setField: (name: keyof AuthFields, value: string) => void;
  children?: ReactNode;
}

function Field({ label, name, placeholder, type = 'text', fields, setField, children }: FieldProps) {
  const id = useId();
  return (
    <div className="auth-field">
      <label htmlFor={id}>{label}</label>
      <div className="auth-input-row">
        <input
          id={id}
          name={name}
          type={type}
          value={fields[name]}
          placeholder={placeholder}
          onChange={(e) => setField(name, e.target.value)}
        />
        {children}
      </div>
    </div>
  );
}

function Toggle({ shown, onToggle, show, hide }: { shown: boolean; onToggle: () => void; show: string; hide: string }) {
  return (
    <button type="button" className="button" aria-label={shown ? hide : show} onClick={onToggle}>
      {shown ? hide : show}
    </button>
  );
}

const noop = () => {};

export function AuthDialog({ account }: AuthDialogProps) {
  const { appName } = useAppName();
  const form = useAuthForm(account);
  const { mode, fields, setField } = form;
  const texts = authModeTexts[mode];
  const common = { fields, setField };
  const passwordType = form.showPassword ? 'text' : 'password';
  const newType = form.showNew ? 'text' : 'password';
  const onSubmit = (event: FormEvent) => {
    event.preventDefault();
    void form.submit();
  };
  const invite = (withNote: boolean) => (
    <>
      <Field label={t.inviteCode} name="inviteCode" placeholder={t.invitePlaceholder} {...common} />
      {withNote && <p className="auth-note">{t.inviteNote}</p>}
    </>
  );
  const passwordLabel = mode === 'changePassword' ? t.oldPassword : t.password;
  const passwordPlaceholder =
    mode === 'register'
      ? t.registerPasswordPlaceholder
      : mode === 'changePassword'
        ? t.oldPasswordPlaceholder
        : t.passwordPlaceholder;

  return (
    <Dialog open onClose={noop} title={texts.title} className="auth-dialog">
      <p className="auth-brand">
        <span className="auth-brand-dot" aria-hidden="true" />
        {appName}
      </p>
      <p className="visually-hidden">{texts.description}</p>
      <form onSubmit={onSubmit}>
        {mode === 'phone' ? (
          <>
            <Field label={t.mobile} name="mobile" placeholder={t.mobilePlaceholder} type="tel" {...common} />
            <Field label={t.code} name="code" placeholder={t.codePlaceholder} {...common}>
              <button
                type="button"
                className="button"
                disabled={form.sending || form.countdown > 0 || fields.mobile.trim() === ''}
                onClick={() => void form.sendCode()}
              >
                {form.sending ? (
                  <span className="spinner" aria-busy="true" />
                ) : form.countdown > 0 ? (
                  `${form.countdown}s`
                ) : (
                  t.sendCode
                )}
              </button>
            </Field>
            {invite(true)}
          </>
        ) : (
          <>
            <Field label={t.account} name="account" placeholder={t.accountPlaceholder} {...common} />
            <Field
              label={passwordLabel}
              name="password"
              placeholder={passwordPlaceholder}
              type={passwordType}
              {...common}
            >
              <Toggle
                shown={form.showPassword}
                onToggle={() => form.setShowPassword((v) => !v)}
                show={t.showPassword}
                hide={t.hidePassword}
              />
            </Field>
            {mode === 'changePassword' && (
              <Field
                label={t.newPassword}
                name="newPassword"
                placeholder={t.newPasswordPlaceholder}
                type={newType}
                {...common}
              >
                <Toggle
                  shown={form.showNew}
                  onToggle={() => form.setShowNew((v) => !v)}
                  show={t.showNewPassword}
                  hide={t.hideNewPassword}
                />
              </Field>
            )}
            {mode === 'register' && (
              <>
                <Field
                  label={t.confirmPassword}
                  name="confirm"
                  placeholder={t.confirmPlaceholder}
                  type={newType}
                  {...common}
                >
                  <Toggle
                    shown={form.showNew}
                    onToggle={() => form.setShowNew((v) => !v)}
                    show={t.showConfirm}
                    hide={t.hideConfirm}
                  />
                </Field>
                {invite(false)}
              </>
            )}
            {mode === 'password' && invite(true)}
          </>
        )}
        {form.message && (
          <p role={form.message.tone === 'error' ? 'alert' : 'status'} className={`auth-message ${form.message.tone}`}>
            {form.message.text}
          </p>
        )}
        <button
          type="submit"
          className="button primary auth-submit"
          disabled={form.submitting || !canSubmit(mode, fields)}
        >
          {form.submitting && <span className="spinner" aria-hidden="true" />}
          {texts.submit}
        </button>
      </form>
      <nav className="auth-links">
        {mode === 'password' && (
          <>
            <button type="button" className="link-button" onClick={() => form.switchMode('register')}>
              {t.toRegister}
            </button>
            <button type="button" className="link-button" onClick={() => form.switchMode('changePassword')}>
              {t.toChangePassword}
            </button>
          </>
        )}
        {mode === 'changePassword' && (
          <button type="button" className="link-button" onClick={() => form.switchMode('password')}>
            {t.backToPassword}
          </button>
        )}
        {mode === 'register' && <span>{t.registerNote}</span>}
        {mode === 'phone' ? (
          <button type="button" className="link-button" onClick={() => form.switchMode('password')}>
            {t.toPassword}
          </button>
        ) : (
          <button type="button" className="link-button" onClick={() => form.switchMode('phone')}>
            {t.toPhone}
          </button>
        )}
      </nav>
    </Dialog>
  );
}

/** The sign-in dialog for the account guard, which shows it while nobody is signed in. */
export function SignInDialog() {
  return <AuthDialog account={useTarnwick()} />;
}
