/*
 * Loads a project file and prints its whole model to a stream, through a second log that keeps the
 * reader's messages out of the dump.
 */
#include "runtime/model/DumpProject.h"

#include <ostream>

#include "platform/core/Log.h"
#include "runtime/model/ZoProject.h"
#include "runtime/model/ZoProjectParser.h"

namespace vs {

int dumpProjectMain(const std::string& path, std::ostream& out, Log& log) {
  ZoProject project;
  if (!loadProjectFile(path, project, log)) return 1;
  Log dump;
  dump.setSink([&out](const std::string& line) { out << line << '\n'; });
  project.printAll(dump);
  out.flush();
  return 0;
}

}  // namespace vs
