// The interface's own schema steps, run after every load of the database. On a migrated file they
// only add `pinned` to tasks and create the knowledge table and its index.
export const createTableSteps = {
  sessions: `CREATE TABLE IF NOT EXISTS sessions (id TEXT PRIMARY KEY, prompt TEXT NOT NULL, task_count INTEGER DEFAULT 0, created_at TEXT DEFAULT (datetime('now')), updated_at TEXT DEFAULT (datetime('now')))`,
  tasks: `CREATE TABLE IF NOT EXISTS tasks (id TEXT PRIMARY KEY, session_id TEXT NOT NULL, task_index INTEGER NOT NULL, prompt TEXT NOT NULL, status TEXT DEFAULT 'running', cost REAL, duration REAL, favorite INTEGER DEFAULT 0, pinned INTEGER DEFAULT 0, created_at TEXT DEFAULT (datetime('now')), updated_at TEXT DEFAULT (datetime('now')), FOREIGN KEY (session_id) REFERENCES sessions(id) ON DELETE CASCADE)`,
  messages: `CREATE TABLE IF NOT EXISTS messages (id INTEGER PRIMARY KEY AUTOINCREMENT, task_id TEXT NOT NULL, type TEXT NOT NULL, content TEXT, tool_name TEXT, tool_input TEXT, tool_output TEXT, tool_use_id TEXT, subtype TEXT, error_message TEXT, attachments TEXT, created_at TEXT DEFAULT (datetime('now')), FOREIGN KEY (task_id) REFERENCES tasks(id) ON DELETE CASCADE)`,
  files: `CREATE TABLE IF NOT EXISTS files (id INTEGER PRIMARY KEY AUTOINCREMENT, task_id TEXT NOT NULL, name TEXT NOT NULL, type TEXT NOT NULL, path TEXT NOT NULL, preview TEXT, thumbnail TEXT, is_favorite INTEGER DEFAULT 0, created_at TEXT DEFAULT (datetime('now')), FOREIGN KEY (task_id) REFERENCES tasks(id) ON DELETE CASCADE)`,
  knowledge: `CREATE TABLE IF NOT EXISTS knowledge_docs (id INTEGER PRIMARY KEY AUTOINCREMENT, filename TEXT NOT NULL, file_type TEXT NOT NULL, file_path TEXT, file_size INTEGER NOT NULL, content TEXT, content_type TEXT NOT NULL, file_data TEXT, created_at TEXT DEFAULT (datetime('now')), updated_at TEXT DEFAULT (datetime('now')))`,
};

export const ADD_PINNED = 'ALTER TABLE tasks ADD COLUMN pinned INTEGER DEFAULT 0';

export const indexSteps = [
  'CREATE INDEX IF NOT EXISTS idx_tasks_session_id ON tasks(session_id)',
  'CREATE INDEX IF NOT EXISTS idx_messages_task_id ON messages(task_id)',
  'CREATE INDEX IF NOT EXISTS idx_files_task_id ON files(task_id)',
  'CREATE INDEX IF NOT EXISTS idx_knowledge_docs_filename ON knowledge_docs(filename)',
];
