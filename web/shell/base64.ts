// Bytes travel through the bridge's JSON as base64 text.

const PIECE = 0x8000; // characters per String.fromCharCode call, well below the argument limit

/** The bytes as a binary string (one character per byte), the input of `btoa`. */
export function bytesToBinary(bytes: Uint8Array): string {
  let binary = '';
  for (let i = 0; i < bytes.length; i += PIECE) {
    binary += String.fromCharCode(...bytes.subarray(i, i + PIECE));
  }
  return binary;
}

export const bytesToBase64 = (bytes: Uint8Array) => btoa(bytesToBinary(bytes));

export function base64ToBytes(text: string): Uint8Array {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}
