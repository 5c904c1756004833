// An error's text as the error cards show it (the shell rejects with a bare string). A module of its own:
// the workbook worker uses it and must not pull in the shell's file access.
export const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));
