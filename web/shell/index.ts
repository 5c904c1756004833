// The desktop shell's commands as typed functions.
export { isDesktopShell } from './ipc';
export * as app from './app';
export * as dialog from './dialog';
export * as fs from './fs';
export * as path from './path';
export * as opener from './opener';
export { nativeFetch, type NativeFetchInit } from './http';
export { sqlClose, sqlExecute, sqlLoad, sqlSelect, type ExecuteResult, type SqlValue } from './sql';
