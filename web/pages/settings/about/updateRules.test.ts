import { archFromShell, resolveUpdateTarget, targetFromNavigator } from './updateTarget';
import { compareVersions, formatBytes, formatPackageSize, INVALID_VERSION, progressView } from './versions';

const UA = {
  windows: 'Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36',
  intelMac: 'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15',
  armMac: 'Mozilla/5.0 (Macintosh; arm64 Mac OS X 14_0) AppleWebKit/605.1.15',
  linux: 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko)',
  linuxArm: 'Mozilla/5.0 (X11; Linux aarch64) AppleWebKit/605.1.15',
};

describe('the update target', () => {
  it.each([
    ['Windows user agent', UA.windows, '', undefined, 'windows:x64'],
    ['a "Win32" platform name alone', 'Mozilla/5.0', 'Win32', undefined, 'windows:x64'],
    ['Intel Mac', UA.intelMac, 'MacIntel', undefined, 'macos:x64'],
    ['Apple silicon in the user agent', UA.armMac, 'MacIntel', undefined, 'macos:aarch'],
    ['a "mac" platform name alone', 'Mozilla/5.0', 'MacIntel', undefined, 'macos:x64'],
    ['Intel Mac whose shell answers arm64', UA.intelMac, 'MacIntel', 'arm64', 'macos:aarch'],
    ['Apple silicon whose shell answers x86_64', UA.armMac, 'MacIntel', 'x86_64', 'macos:x64'],
    ['an unknown shell answer keeps the guess', UA.armMac, 'MacIntel', 'riscv64', 'macos:aarch'],
    ['Linux x86_64', UA.linux, 'Linux x86_64', 'x86_64', null],
    ['Linux aarch64: the architecture makes no platform', UA.linuxArm, 'Linux aarch64', 'aarch64', null],
    ['Linux without an answer', UA.linux, 'Linux x86_64', undefined, null],
  ])('%s', (_, agent, platform, shellArch, want) => {
    const target = resolveUpdateTarget(targetFromNavigator(agent, platform), archFromShell(shellArch));
    expect(target ? `${target.platform}:${target.arch}` : null).toBe(want);
  });
});

describe('compareVersions', () => {
  it.each([
    ['1.6.9', '1.6.14', -1],
    ['1.6.14', '1.6.14', 0],
    ['1.7.0', '1.6.14', 1],
    ['2.0.0', '10.0.0', -1],
  ])('%s against %s', (a, b, sign) => {
    expect(Math.sign(compareVersions(a, b))).toBe(sign);
  });

  it.each(['1.7', '1.6.14.1', '1.6.x', '', 'v1.6.14', '1..6'])('refuses %j', (version) => {
    expect(() => compareVersions(version, '1.6.14')).toThrow(INVALID_VERSION);
    expect(() => compareVersions('1.6.14', version)).toThrow(INVALID_VERSION);
  });
});

describe('sizes', () => {
  it.each([
    [undefined, '--'],
    [0, '--'],
    [-5, '--'],
    [51200, '50.0 MB'],
    [204800, '200 MB'],
    [1048575, '1024 MB'],
    [2097152, '2.0 GB'],
  ])('package size %s KiB is %s', (kib, want) => {
    expect(formatPackageSize(kib)).toBe(want);
  });

  it.each([
    [0, '0.0 KB'],
    [1536, '1.5 KB'],
    [1048575, '1024.0 KB'],
    [1048576, '1.0 MB'],
    [5 * 1048576, '5.0 MB'],
  ])('%s bytes are %s', (bytes, want) => {
    expect(formatBytes(bytes)).toBe(want);
  });

  it('shows 8 % and no amount while the total is unknown', () => {
    expect(progressView({ received: 2048, total: null, percent: 0 })).toEqual({
      label: '2.0 KB',
      barPercent: 8,
      amount: null,
    });
    expect(progressView({ received: 1048576, total: 2 * 1048576, percent: 50 })).toEqual({
      label: '50%',
      barPercent: 50,
      amount: '1.0 MB / 2.0 MB',
    });
  });
});
