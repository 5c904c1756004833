/*
 * Pins the database migration list by count, order, version, description and direction, so an
 * inserted, reordered or renamed entry fails here.
 */
#include "lib/migrations.h"

#include <gtest/gtest.h>

namespace vorendale {
namespace {

TEST(Migrations, AreSevenUpVersionsInOrder) {
  const auto migrations = database_migrations();
  // Must stop the test on a mismatch, because the loop indexes the seven descriptions by the
  // list's own size.
  ASSERT_EQ(migrations.size(), 7u);
  const char* descriptions[] = {"create_tasks_and_messages_tables",
                                "add_tool_result_fields",
                                "create_files_table",
                                "create_settings_table",
                                "create_sessions_table_and_update_tasks",
                                "add_attachments_to_messages",
                                "add_favorite_to_tasks"};
  for (std::size_t i = 0; i < migrations.size(); ++i) {
    SCOPED_TRACE(descriptions[i]);
    // Versions start at 1 and have no gaps: index 0 is version 1 and index 6 is version 7.
    EXPECT_EQ(migrations[i].version, static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(migrations[i].description, descriptions[i]);
    EXPECT_EQ(migrations[i].kind, MigrationKind::kUp);
  }
}

}  // namespace
}  // namespace vorendale
