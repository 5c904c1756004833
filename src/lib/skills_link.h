#pragma once
// The coding agent's skills folder (~/.claude/skills) as a symbolic link to our skills folder
// (~/.vorendale/skills). Reports on the console and never fails the caller.
namespace vorendale {

void setup_skills_link();

}  // namespace vorendale
