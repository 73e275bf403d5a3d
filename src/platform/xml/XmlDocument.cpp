#include "platform/xml/XmlDocument.h"

#include <filesystem>

#include "platform/core/Log.h"

namespace vs {

namespace {

XmlDocumentPtr finish(std::shared_ptr<XmlDocument> doc, const pugi::xml_parse_result& r, Log& log,
                      const std::string& what) {
  if (!r) {
    log.print("XML error in " + what + ": " + r.description() + " at offset " +
              std::to_string(r.offset));
    return nullptr;
  }
  if (!doc->root()) {
    log.print("XML error in " + what + ": no root element");
    return nullptr;
  }
  return doc;
}

}  // namespace

XmlDocumentPtr loadXmlDocument(const std::string& path, Log& log) {
  // Only regular files: a folder "opens" on Linux and reports an absurd size.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    log.print("XML error: cannot read " + path);
    return nullptr;
  }
  auto doc = std::make_shared<XmlDocument>();
  pugi::xml_parse_result r = doc->doc.load_file(path.c_str());
  if (r.status == pugi::status_file_not_found || r.status == pugi::status_io_error) {
    log.print("XML error: cannot read " + path);
    return nullptr;
  }
  return finish(std::move(doc), r, log, path);
}

XmlDocumentPtr parseXmlDocument(std::string_view text, Log& log, const std::string& what) {
  auto doc = std::make_shared<XmlDocument>();
  pugi::xml_parse_result r = doc->doc.load_buffer(text.data(), text.size());
  return finish(std::move(doc), r, log, what);
}

}  // namespace vs
