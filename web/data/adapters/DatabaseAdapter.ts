/** What both storage adapters share: the connection flag and its check before every data operation. */
export abstract class DatabaseAdapter {
  connected = false;

  abstract connect(): Promise<void>;
  abstract close(): Promise<void>;

  protected ensureConnected(): void {
    if (!this.connected) throw new Error('Database not connected. Call connect() first.');
  }
}
