// Any bytes as a project file: the XML reader and the project reader must neither crash nor
// leave a model that cannot be dumped.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/xml/XmlDocument.h"
#include "runtime/model/ZoProject.h"
#include "runtime/model/ZoProjectParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vs::Log log;
  log.setSink(nullptr);
  std::string_view text(reinterpret_cast<const char*>(data), size);
  vs::ZoProject project;
  vs::parse(vs::parseXmlDocument(text, log, "fuzz input"), project, log);
  // Walk everything that was read, as the dump does.
  project.printAll(log);
  return 0;
}
