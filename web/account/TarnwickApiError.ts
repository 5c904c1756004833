/** A failure reported by the account service (or an unreadable reply of it). */
export class TarnwickApiError extends Error {
  readonly code: number;
  readonly status: number;

  constructor(message: string, code: number, status = 500) {
    super(message);
    this.name = 'TarnwickApiError';
    this.code = code;
    this.status = status;
  }
}
