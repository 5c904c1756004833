/*
 * Holds the SQL that takes the local SQLite database from empty to its present schema, in numbered
 * steps. Order matters, because later steps alter tables that earlier ones create: version 2 adds
 * columns to the messages table of version 1, and version 5 adds session columns to its tasks
 * table.
 */
#include "lib/migrations.h"

namespace vorendale {

// Changing the columns inside a CREATE TABLE IF NOT EXISTS has no effect on a database that
// already has the table, so a new column needs an ALTER TABLE in a further entry. ADD COLUMN has
// no such guard: a second run of version 2 would fail on a duplicate column name.
std::vector<Migration> database_migrations() {
  // Messages and files go with their task through ON DELETE CASCADE, which SQLite applies only on
  // connections with foreign keys switched on. The session_id of a task has no such constraint, so
  // deleting a session leaves its tasks. Tasks older than version 5 get a null session_id and
  // task_index 1. No trigger renews updated_at; whoever changes a row must set it.
  return {
      {1, "create_tasks_and_messages_tables",
       "CREATE TABLE IF NOT EXISTS tasks (\n"
       "    id TEXT PRIMARY KEY NOT NULL,\n"
       "    prompt TEXT NOT NULL,\n"
       "    status TEXT NOT NULL DEFAULT 'running',\n"
       "    cost REAL,\n"
       "    duration INTEGER,\n"
       "    created_at TEXT NOT NULL DEFAULT (datetime('now')),\n"
       "    updated_at TEXT NOT NULL DEFAULT (datetime('now'))\n"
       ");\n"
       "CREATE TABLE IF NOT EXISTS messages (\n"
       "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
       "    task_id TEXT NOT NULL,\n"
       "    type TEXT NOT NULL,\n"
       "    content TEXT,\n"
       "    tool_name TEXT,\n"
       "    tool_input TEXT,\n"
       "    subtype TEXT,\n"
       "    error_message TEXT,\n"
       "    created_at TEXT NOT NULL DEFAULT (datetime('now')),\n"
       "    FOREIGN KEY (task_id) REFERENCES tasks(id) ON DELETE CASCADE\n"
       ");\n"
       "CREATE INDEX IF NOT EXISTS idx_messages_task_id ON messages(task_id);",
       MigrationKind::kUp},
      {2, "add_tool_result_fields",
       "ALTER TABLE messages ADD COLUMN tool_output TEXT;\n"
       "ALTER TABLE messages ADD COLUMN tool_use_id TEXT;",
       MigrationKind::kUp},
      {3, "create_files_table",
       "CREATE TABLE IF NOT EXISTS files (\n"
       "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
       "    task_id TEXT NOT NULL,\n"
       "    name TEXT NOT NULL,\n"
       "    type TEXT NOT NULL,\n"
       "    path TEXT NOT NULL,\n"
       "    preview TEXT,\n"
       "    thumbnail TEXT,\n"
       "    is_favorite INTEGER NOT NULL DEFAULT 0,\n"
       "    created_at TEXT NOT NULL DEFAULT (datetime('now')),\n"
       "    FOREIGN KEY (task_id) REFERENCES tasks(id) ON DELETE CASCADE\n"
       ");\n"
       "CREATE INDEX IF NOT EXISTS idx_files_task_id ON files(task_id);",
       MigrationKind::kUp},
      {4, "create_settings_table",
       "CREATE TABLE IF NOT EXISTS settings (\n"
       "    key TEXT PRIMARY KEY NOT NULL,\n"
       "    value TEXT NOT NULL,\n"
       "    updated_at TEXT NOT NULL DEFAULT (datetime('now'))\n"
       ");",
       MigrationKind::kUp},
      {5, "create_sessions_table_and_update_tasks",
       "CREATE TABLE IF NOT EXISTS sessions (\n"
       "    id TEXT PRIMARY KEY NOT NULL,\n"
       "    prompt TEXT NOT NULL,\n"
       "    task_count INTEGER NOT NULL DEFAULT 0,\n"
       "    created_at TEXT NOT NULL DEFAULT (datetime('now')),\n"
       "    updated_at TEXT NOT NULL DEFAULT (datetime('now'))\n"
       ");\n"
       "ALTER TABLE tasks ADD COLUMN session_id TEXT;\n"
       "ALTER TABLE tasks ADD COLUMN task_index INTEGER DEFAULT 1;\n"
       "CREATE INDEX IF NOT EXISTS idx_tasks_session_id ON tasks(session_id);",
       MigrationKind::kUp},
      {6, "add_attachments_to_messages", "ALTER TABLE messages ADD COLUMN attachments TEXT;",
       MigrationKind::kUp},
      {7, "add_favorite_to_tasks", "ALTER TABLE tasks ADD COLUMN favorite INTEGER DEFAULT 0;",
       MigrationKind::kUp},
  };
}

}  // namespace vorendale
