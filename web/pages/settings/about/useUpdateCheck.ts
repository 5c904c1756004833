// The About page's update state: the running version, this machine's target, the automatic check
// against the account service, and the download of a newer package with its two dialogs.
import { useCallback, useEffect, useRef, useState } from 'react';
import { useTarnwick } from '../../../account/AccountProvider';
import { openPath } from '../../../service/files';
import { loadNativeFetch } from '../../../service/nativeClient';
import { flushLogQueue, logToServer } from '../../../service/logToServer';
import { getDesktopArch, getName, getVersion, quitApplication } from '../../../shell/app';
import { exists, mkdir, writeFile } from '../../../shell/fs';
import { isDesktopShell } from '../../../shell/ipc';
import { openAddress } from '../../../shell/opener';
import { downloadDir, join } from '../../../shell/path';
import { announcedBytes, downloadPackage, quitRecord, type DownloadDeps } from './downloadPackage';
import { latestRelease } from './latestRelease';
import type { Release } from './releaseCheck';
import { archFromShell, resolveUpdateTarget, targetFromNavigator, targetKey, type UpdateTarget } from './updateTarget';
import { compareVersions, type DownloadProgress } from './versions';

export type CheckState = 'idle' | 'checking' | 'available' | 'latest' | 'downloading' | 'downloaded' | 'error';

/** The product's download page, for machines without a package of their own. */
export const DOWNLOAD_PAGE_URL = 'https://www.pellucast.com/vorendale/download?utm_source=vorendale_desktop';

export interface UpdateTexts {
  checkFailedRetry: string;
  downloadLatestVersionFailed: string;
}

const messageOf = (error: unknown) => (error instanceof Error ? error.message : typeof error === 'string' ? error : '');

/**
 * The version and name of the running program; "0.0.0" and "Vorendale" when the shell cannot say.
 * `known` turns true once the shell has answered (at once outside it).
 */
function useAppIdentity() {
  const [identity, setIdentity] = useState({ version: '0.0.0', name: 'Vorendale', known: !isDesktopShell() });
  useEffect(() => {
    if (!isDesktopShell()) return;
    let live = true;
    Promise.all([getVersion(), getName()]).then(
      ([version, name]) => live && setIdentity({ version, name, known: true }),
      (error: unknown) => {
        console.error('[AboutSettings] Failed to read the application information:', error);
        if (live) setIdentity((current) => ({ ...current, known: true }));
      },
    );
    return () => {
      live = false;
    };
  }, []);
  return identity;
}

/**
 * The browser's target, refined by the shell's architecture once it answers; `settled` turns true
 * then (at once outside the shell).
 */
function useUpdateTarget(): { target: UpdateTarget | null; settled: boolean } {
  const [target, setTarget] = useState(() => targetFromNavigator(navigator.userAgent, navigator.platform ?? ''));
  const [settled, setSettled] = useState(() => !isDesktopShell());
  useEffect(() => {
    if (!isDesktopShell()) return;
    let live = true;
    getDesktopArch()
      .then(
        (answer) => live && setTarget((current) => resolveUpdateTarget(current, archFromShell(answer))),
        () => undefined,
      )
      .finally(() => live && setSettled(true));
    return () => {
      live = false;
    };
  }, []);
  return { target, settled };
}

export function useUpdateCheck(texts: UpdateTexts) {
  const { status } = useTarnwick();
  const identity = useAppIdentity();
  const { target, settled } = useUpdateTarget();
  const [state, setState] = useState<CheckState>('idle');
  const [release, setRelease] = useState<Release | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [saved, setSaved] = useState<{ folder: string; path: string } | null>(null);
  const [progress, setProgress] = useState<DownloadProgress>({ received: 0, total: null, percent: 0 });
  const [downloadOpen, setDownloadOpen] = useState(false);
  const [installOpen, setInstallOpen] = useState(false);
  const [confirming, setConfirming] = useState<((again: boolean) => void) | null>(null);
  // Each check takes a number; a result whose number is no longer the latest is obsolete.
  const generation = useRef({ latest: 0 });
  const latest = useRef({ texts, identity });
  latest.current = { texts, identity };

  const check = useCallback(
    async (forgetSaved: boolean) => {
      if (!target) return;
      const checks = generation.current;
      const mine = ++checks.latest;
      setState('checking');
      setError(null);
      try {
        const found = await latestRelease(target);
        const newer = found !== null && compareVersions(found.package_version, identity.version) > 0;
        if (mine !== checks.latest) return;
        setRelease(newer ? found : null);
        if (forgetSaved) {
          setSaved(null);
          setInstallOpen(false);
        }
        setState(newer ? 'available' : 'latest');
      } catch (failure) {
        if (mine !== checks.latest) return;
        setRelease(null);
        setState('error');
        setError(messageOf(failure) || latest.current.texts.checkFailedRetry);
      }
    },
    [target, identity.version],
  );

  // The automatic check waits for the shell's version and architecture, so a release is offered
  // against the running program, not against "0.0.0" and a guessed target.
  const key = target ? targetKey(target) : null;
  const ready = settled && identity.known;
  useEffect(() => {
    const checks = generation.current;
    if (status === 'unauthenticated') {
      checks.latest++;
      setState('idle');
      return;
    }
    if (!key || status !== 'authenticated') return;
    if (!ready) return void setState('checking');
    void check(true);
    return () => {
      checks.latest++;
    };
  }, [status, key, ready, check]);

  const download = async () => {
    if (!release) return;
    const { texts: t, identity: app } = latest.current;
    // A check still under way must not overwrite the download's state when it settles.
    generation.current.latest++;
    setState('downloading');
    setError(null);
    setProgress({ received: 0, total: announcedBytes(release), percent: 0 });
    const deps: DownloadDeps = {
      inShell: isDesktopShell(),
      appName: app.name,
      currentVersion: app.version,
      failedText: t.downloadLatestVersionFailed,
      openInBrowser: (url) => void window.open(url, '_blank', 'noopener,noreferrer'),
      downloadDir,
      join: (...parts) => join(...parts),
      exists,
      mkdir: async (path) => void (await mkdir(path, { recursive: true })),
      writeFile: async (path, bytes) => void (await writeFile(path, bytes)),
      confirmAgain: () => new Promise<boolean>((resolve) => setConfirming(() => resolve)),
      fetch: async (url, init) => (await loadNativeFetch())(url, init),
      openFolder: openPath,
      log: (level, record) => void logToServer(level, record),
      onProgress: setProgress,
    };
    try {
      const outcome = await downloadPackage(release, deps);
      setDownloadOpen(false);
      if (outcome.kind === 'opened-in-browser') return setState('available');
      setSaved({ folder: outcome.folder, path: outcome.path });
      setState('downloaded');
      setInstallOpen(true);
    } catch (failure) {
      setDownloadOpen(false);
      setState('error');
      setError(messageOf(failure) || t.downloadLatestVersionFailed);
    }
  };

  const answerConfirmation = (again: boolean) => {
    confirming?.(again);
    setConfirming(null);
  };

  const mainClick = async () => {
    if (!target) {
      const failure = await openAddress(DOWNLOAD_PAGE_URL);
      if (failure !== null) window.open(DOWNLOAD_PAGE_URL, '_blank', 'noopener,noreferrer');
      return;
    }
    if (status === 'unauthenticated') return;
    if (state === 'downloaded' && saved) {
      try {
        await openPath(saved.folder);
      } catch (failure) {
        console.error('[AboutSettings] Failed to open the download folder:', failure);
      }
      return;
    }
    if (state === 'error') return void check(false);
    if (state === 'available') setDownloadOpen(true);
  };

  const quitNow = async () => {
    await logToServer('info', quitRecord(identity.version, release?.package_version ?? null, saved?.path ?? null));
    await flushLogQueue();
    if (isDesktopShell()) await quitApplication();
  };

  return {
    status,
    identity,
    target,
    state,
    release,
    error,
    saved,
    progress,
    downloadOpen,
    setDownloadOpen,
    installOpen,
    setInstallOpen,
    confirming: confirming !== null,
    answerConfirmation,
    download,
    mainClick,
    quitNow,
  };
}
