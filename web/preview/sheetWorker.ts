// The module worker that reads workbooks off the page's thread: bytes in, sheets or an error text out.
import { readWorkbook } from './workbook';
import { messageOf } from './messageOf';

self.onmessage = (event: MessageEvent<Uint8Array>) => {
  try {
    self.postMessage({ sheets: readWorkbook(event.data) });
  } catch (error) {
    self.postMessage({ error: messageOf(error) });
  }
};
