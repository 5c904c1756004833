// The sign-in dialog's form: its mode, fields, countdown and the actions behind its buttons.
import { useCallback, useEffect, useState } from 'react';
import { logToServer } from '../service/logToServer';
import { readLoginFormPrefs, saveLastPasswordLogin, saveLastPhoneLoginMobile } from './storage';
import { authTexts, SEND_CODE_TARGET_URL, type AuthMode } from './texts';
import type { AccountState } from './useAccountState';

export const COUNTDOWN_SECONDS = 60;

export interface AuthFields {
  mobile: string;
  code: string;
  account: string;
  password: string;
  newPassword: string;
  confirm: string;
  inviteCode: string;
}

export interface AuthMessage {
  tone: 'success' | 'error';
  text: string;
}

const emptyFields = (): AuthFields => {
  const prefs = readLoginFormPrefs();
  return {
    mobile: prefs.lastMobile,
    code: '',
    account: prefs.lastAccount,
    password: '',
    newPassword: '',
    confirm: '',
    inviteCode: '',
  };
};

const errorText = (error: unknown, fallback: string) =>
  error instanceof Error && error.message ? error.message : fallback;
const optional = (text: string) => text.trim() || undefined;

export function canSubmit(mode: AuthMode, f: AuthFields): boolean {
  switch (mode) {
    case 'phone':
      return f.mobile.trim() !== '' && f.code.trim() !== '';
    case 'password':
      return f.account.trim() !== '' && f.password !== '';
    case 'register':
      return f.account.trim() !== '' && f.password !== '' && f.confirm !== '';
    case 'changePassword':
      return f.account.trim() !== '' && f.password !== '' && f.newPassword !== '';
  }
}

type Actions = Pick<
  AccountState,
  'loginWithPhoneCode' | 'loginWithPassword' | 'registerAccount' | 'changePassword' | 'sendLoginCode'
>;

export function useAuthForm(actions: Actions) {
  const [mode, setMode] = useState<AuthMode>('phone');
  const [fields, setFields] = useState<AuthFields>(emptyFields);
  const [message, setMessage] = useState<AuthMessage | null>(null);
  const [showPassword, setShowPassword] = useState(false);
  const [showNew, setShowNew] = useState(false);
  const [countdown, setCountdown] = useState(0);
  const [sending, setSending] = useState(false);
  const [submitting, setSubmitting] = useState(false);

  const resetToggles = () => {
    setShowPassword(false);
    setShowNew(false);
  };

  useEffect(() => {
    if (countdown <= 0) return;
    const timer = setTimeout(() => setCountdown((n) => n - 1), 1000);
    return () => clearTimeout(timer);
  }, [countdown]);

  const setField = useCallback(
    (name: keyof AuthFields, value: string) => setFields((f) => ({ ...f, [name]: value })),
    [],
  );

  const switchMode = (next: AuthMode) => {
    setMessage(null);
    if (next !== 'phone') {
      resetToggles();
      const prefs = readLoginFormPrefs();
      setFields((f) =>
        next === 'password'
          ? { ...f, account: prefs.lastAccount, password: '', confirm: '', newPassword: '', inviteCode: '' }
          : { ...f, account: '', password: '', confirm: '', newPassword: '', inviteCode: '' },
      );
    }
    setMode(next);
  };

  const sendCode = async () => {
    setMessage(null);
    const mobile = fields.mobile.trim();
    const where = typeof window === 'undefined' ? undefined : window.location;
    void logToServer('info', 'AuthDialog send-code started', {
      mobile,
      targetUrl: SEND_CODE_TARGET_URL,
      userAgent: typeof navigator === 'undefined' ? 'unknown' : navigator.userAgent,
      protocol: where?.protocol ?? 'unknown',
      href: where?.href ?? 'unknown',
    });
    setSending(true);
    try {
      await actions.sendLoginCode(mobile);
      void logToServer('info', 'AuthDialog send-code succeeded', { mobile, targetUrl: SEND_CODE_TARGET_URL });
      setCountdown(COUNTDOWN_SECONDS);
      setMessage({ tone: 'success', text: authTexts.codeSent });
    } catch (error) {
      setMessage({ tone: 'error', text: errorText(error, authTexts.sendCodeFailed) });
      const e = error instanceof Error ? error : new Error(String(error));
      void logToServer('error', 'AuthDialog send-code failed', {
        mobile,
        targetUrl: SEND_CODE_TARGET_URL,
        errorMessage: e.message,
        errorName: e.name,
        errorStack: e.stack,
      });
    } finally {
      setSending(false);
    }
  };

  const run = async (work: () => Promise<void>, failure: string) => {
    setSubmitting(true);
    try {
      await work();
    } catch (error) {
      setMessage({ tone: 'error', text: errorText(error, failure) });
    } finally {
      setSubmitting(false);
    }
  };

  const submit = async () => {
    if (!canSubmit(mode, fields) || submitting) return;
    setMessage(null);
    const f = fields;
    if (mode === 'phone') {
      return run(async () => {
        await actions.loginWithPhoneCode(f.mobile.trim(), f.code.trim(), optional(f.inviteCode));
        await saveLastPhoneLoginMobile(f.mobile);
      }, authTexts.loginFailed);
    }
    if (mode === 'password') {
      return run(async () => {
        await actions.loginWithPassword(f.account.trim(), f.password, optional(f.inviteCode));
        await saveLastPasswordLogin(f.account);
      }, authTexts.loginFailed);
    }
    if (mode === 'register') {
      if (f.password !== f.confirm) return setMessage({ tone: 'error', text: authTexts.passwordsDiffer });
      return run(async () => {
        await actions.registerAccount(f.account.trim(), f.password, optional(f.inviteCode));
        resetToggles();
        setMode('password');
        setFields((x) => ({ ...x, account: f.account.trim(), password: '', confirm: '', inviteCode: '' }));
        setMessage({ tone: 'success', text: authTexts.registered });
      }, authTexts.registerFailed);
    }
    if (f.newPassword === f.password) return setMessage({ tone: 'error', text: authTexts.samePassword });
    return run(async () => {
      await actions.changePassword(f.account.trim(), f.password, f.newPassword);
      resetToggles();
      setMode('password');
      setFields((x) => ({ ...x, password: '', newPassword: '', confirm: '' }));
      setMessage({ tone: 'success', text: authTexts.passwordChanged });
    }, authTexts.changeFailed);
  };

  return {
    mode,
    fields,
    setField,
    message,
    showPassword,
    setShowPassword,
    showNew,
    setShowNew,
    countdown,
    sending,
    submitting,
    switchMode,
    sendCode,
    submit,
  };
}
