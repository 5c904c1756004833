// The account page's state: the nickname being edited and saving it.
import { useEffect, useState, type ChangeEvent } from 'react';
import { avatarDataUrl, avatarTexts } from '../../account/avatarImage';
import { useTarnwick } from '../../account/AccountProvider';
import { accountPageTexts as t } from '../../account/texts';

export function useAccountPage() {
  const account = useTarnwick();
  const user = account.session?.user ?? null;
  const [nickname, setNickname] = useState(user?.nickname ?? '');
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [pendingAvatar, setPendingAvatar] = useState<string | null>(null);

  useEffect(() => {
    setNickname(user?.nickname ?? '');
    setPendingAvatar(null);
  }, [user]);

  const changed = nickname.trim() !== (user?.nickname ?? '') || pendingAvatar !== null;

  const chooseAvatar = async (event: ChangeEvent<HTMLInputElement>) => {
    const input = event.currentTarget;
    const file = input.files?.[0];
    if (!file) return;
    setError(null);
    try {
      setPendingAvatar(await avatarDataUrl(file));
    } catch (e) {
      setError(e instanceof Error && e.message ? e.message : avatarTexts.failed);
    } finally {
      input.value = '';
    }
  };

  const save = async () => {
    setError(null);
    if (nickname.trim() === '') return setError(t.nicknameRequired);
    if (!changed) return;
    setSaving(true);
    try {
      await account.updateProfile(nickname.trim(), pendingAvatar ?? undefined);
      setPendingAvatar(null);
    } catch (e) {
      setError(e instanceof Error && e.message ? e.message : t.saveFailed);
    } finally {
      setSaving(false);
    }
  };

  const statusText = !account.session ? t.signedOut : account.offline ? t.offline : account.stale ? t.stale : t.normal;
  const lastLogin = account.bootstrap?.data?.user?.last_login_time;
  const lastLoginText = typeof lastLogin === 'number' ? new Date(lastLogin * 1000).toLocaleString() : t.noRecord;
  return {
    account,
    user,
    avatar: pendingAvatar ?? user?.avatar,
    chooseAvatar,
    nickname,
    setNickname,
    changed,
    saving,
    error,
    save,
    statusText,
    lastLoginText,
  };
}
