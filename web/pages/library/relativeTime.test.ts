import { dictionaries } from '../../i18n/dictionaries';
import { matchesQuery } from './LibraryPage';
import { relativeTime } from './relativeTime';

const library = dictionaries['en-US'].library;
const now = Date.parse('2024-05-10T12:00:00Z');
const ago = (ms: number) => new Date(now - ms).toISOString();
const MIN = 60_000;

describe('relativeTime', () => {
  it.each([
    [ago(30_000), 'Just now'],
    [ago(MIN), '1 minute ago'],
    [ago(59 * MIN), '59 minutes ago'],
    [ago(90 * MIN), '1 hour ago'],
    [ago(24 * 60 * MIN), '1 day ago'],
    [ago(50 * 60 * MIN), '2 days ago'],
    ['2024-05-10 10:00:00', '2 hours ago'],
    ['2024-05-10T11:00:00+00:00', '1 hour ago'],
  ])('%s reads %s', (time, want) => {
    expect(relativeTime(library, time, now)).toBe(want);
  });
});

describe('library search', () => {
  const task = { prompt: 'Graphene Survey' } as Parameters<typeof matchesQuery>[0];
  it.each([
    ['   ', true],
    ['graph', true],
    ['SURVEY', true],
    ['survey ', false],
    ['poster', false],
  ])('query %j matches: %s', (query, want) => {
    expect(matchesQuery(task, query)).toBe(want);
  });
});
