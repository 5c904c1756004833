// A benchmark aid, preloaded (LD_PRELOAD) into the program for one traced launch: it records every
// statement the program runs through sqlite3_step, with its bound values, how many rows it gave, when
// it started and ended, and the time spent inside SQLite. The bench replays the statements a page
// ran directly with sqlite3, beside the time the page took.
//
// BENCH_SQL_TRACE names the file; each finished statement appends one line:
//   <pid> \t <start µs> \t <end µs> \t <µs inside sqlite3_step> \t <rows> \t <expanded SQL>
// (epoch microseconds; in the SQL, backslash, tab and newline are written as \\, \t and \n).
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

enum { kSlots = 64 };

struct Running {
  sqlite3_stmt* stmt;
  long long start;
  long long inside;
  long long rows;
};

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static struct Running running[kSlots];
static FILE* out;
static int opened;

static long long now_us(void) {
  struct timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  return (long long)t.tv_sec * 1000000 + t.tv_nsec / 1000;
}

static struct Running* slot_of(sqlite3_stmt* stmt, int create) {
  struct Running* empty = NULL;
  for (int i = 0; i < kSlots; ++i) {
    if (running[i].stmt == stmt) return &running[i];
    if (!empty && !running[i].stmt) empty = &running[i];
  }
  if (create && empty) {
    empty->stmt = stmt;
    empty->start = empty->inside = empty->rows = 0;
    return empty;
  }
  return NULL;
}

static void write_escaped(const char* text) {
  for (const char* c = text; *c; ++c) {
    if (*c == '\\')
      fputs("\\\\", out);
    else if (*c == '\t')
      fputs("\\t", out);
    else if (*c == '\n')
      fputs("\\n", out);
    else
      fputc(*c, out);
  }
}

int sqlite3_step(sqlite3_stmt* stmt) {
  static int (*real_step)(sqlite3_stmt*);
  if (!real_step) real_step = (int (*)(sqlite3_stmt*))dlsym(RTLD_NEXT, "sqlite3_step");
  pthread_mutex_lock(&lock);
  if (!opened) {
    opened = 1;
    const char* path = getenv("BENCH_SQL_TRACE");
    if (path && *path) out = fopen(path, "a");
  }
  const int tracing = out != NULL;
  pthread_mutex_unlock(&lock);
  if (!tracing) return real_step(stmt);

  const int fresh = !sqlite3_stmt_busy(stmt);
  const long long before = now_us();
  const int rc = real_step(stmt);
  const long long after = now_us();

  pthread_mutex_lock(&lock);
  struct Running* run = slot_of(stmt, fresh);
  if (run) {
    if (fresh) {  // a statement reset before its end starts over
      run->start = before;
      run->inside = run->rows = 0;
    }
    run->inside += after - before;
    if (rc == SQLITE_ROW) {
      run->rows += 1;
    } else {
      char* sql = sqlite3_expanded_sql(stmt);
      fprintf(out, "%d\t%lld\t%lld\t%lld\t%lld\t", (int)getpid(), run->start, after, run->inside, run->rows);
      write_escaped(sql ? sql : "");
      fputc('\n', out);
      fflush(out);
      sqlite3_free(sql);
      run->stmt = NULL;
    }
  }
  pthread_mutex_unlock(&lock);
  return rc;
}
