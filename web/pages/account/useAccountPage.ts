// The account page's state: the nickname being edited and saving it.
import { useEffect, useState } from 'react';
import { useTarnwick } from '../../account/AccountProvider';
import { accountPageTexts as t } from '../../account/texts';

export function useAccountPage() {
  const account = useTarnwick();
  const user = account.session?.user ?? null;
  const [nickname, setNickname] = useState(user?.nickname ?? '');
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    setNickname(user?.nickname ?? '');
  }, [user?.nickname]);

  const changed = nickname.trim() !== (user?.nickname ?? '');

  const save = async () => {
    setError(null);
    if (nickname.trim() === '') return setError(t.nicknameRequired);
    if (!changed) return;
    setSaving(true);
    try {
      await account.updateProfile(nickname.trim());
    } catch (e) {
      setError(e instanceof Error && e.message ? e.message : t.saveFailed);
    } finally {
      setSaving(false);
    }
  };

  const statusText = !account.session ? t.signedOut : account.offline ? t.offline : account.stale ? t.stale : t.normal;
  const lastLogin = account.bootstrap?.data?.user?.last_login_time;
  const lastLoginText = typeof lastLogin === 'number' ? new Date(lastLogin * 1000).toLocaleString() : t.noRecord;
  return { account, user, nickname, setNickname, changed, saving, error, save, statusText, lastLoginText };
}
