import { parseStoredTime } from './time';

describe('parseStoredTime', () => {
  const zone = process.env.TZ;
  beforeAll(() => {
    process.env.TZ = 'Asia/Shanghai';
  });
  afterAll(() => {
    process.env.TZ = zone;
  });

  it.each([
    ['2024-05-10 10:00:00', Date.UTC(2024, 4, 10, 10)],
    ['2024-05-10T10:00:00', Date.UTC(2024, 4, 10, 10)],
    ['2024-05-10T10:00:00.250Z', Date.UTC(2024, 4, 10, 10, 0, 0, 250)],
    ['2024-05-10T18:00:00+08:00', Date.UTC(2024, 4, 10, 10)],
    ['', null],
    ['yesterday', null],
  ])('%j is %s', (text, want) => {
    expect(parseStoredTime(text)).toBe(want);
  });
});
