#include "platform/xml/XmlDocument.h"

#include <optional>

#include "platform/core/Log.h"
#include "platform/files/ReadFile.h"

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

XmlDocumentPtr loadXmlDocument(const std::string& path, Log& log, std::size_t maxBytes) {
  // Only regular files of bounded size: a folder "opens" on Linux and reports an absurd size,
  // a device such as /dev/zero never ends.
  std::string why;
  std::optional<FileBytes> bytes = readRegularFileBytes(path, maxBytes, why);
  if (!bytes) {
    const bool tooLarge = why.starts_with("larger than");
    log.print("XML error: cannot read " + path + (tooLarge ? " (" + why + ")" : ""));
    return nullptr;
  }
  auto doc = std::make_shared<XmlDocument>();
  doc->buffer = std::move(bytes->data);
  doc->bufferSize = bytes->size;
  // Parsed in place: the document's texts stay in the buffer it keeps.
  pugi::xml_parse_result r = doc->doc.load_buffer_inplace(doc->buffer.get(), doc->bufferSize);
  return finish(std::move(doc), r, log, path);
}

XmlDocumentPtr parseXmlDocument(std::string_view text, Log& log, const std::string& what) {
  auto doc = std::make_shared<XmlDocument>();
  pugi::xml_parse_result r = doc->doc.load_buffer(text.data(), text.size());
  return finish(std::move(doc), r, log, what);
}

}  // namespace vs
