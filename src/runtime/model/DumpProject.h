#pragma once
// `--dump-project FILE`: reads a project file with the player's own reader and prints what
// the player would hold: the project's settings and lists, every screen with its camera, game
// objects and rule and expression trees. Texts are quoted, a field without a value shows nil,
// secrets show only "(hidden)"; a rule or expression node lists the fields that differ from a
// new node's besides its names and types.
#include <iosfwd>
#include <string>

namespace vs {

class Log;

// Prints the dumps to `out`. The reader's console lines go to `log`. Returns 0, or 1 when the
// file cannot be read (missing or not XML; the reason is on `log`).
int dumpProjectMain(const std::string& path, std::ostream& out, Log& log);

}  // namespace vs
