#pragma once
// A loaded XML file kept whole: pugixml's own document. Its texts stay valid as long as the
// document lives, so a reader may keep views of them instead of copies. Reading never throws:
// a missing or malformed file gives no document and one console line.
#include <cstddef>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace vs {

class Log;

// The largest file the reader takes: far above any project file, far below what would exhaust
// the memory.
inline constexpr std::size_t kMaxXmlFileBytes = std::size_t{256} << 20;

struct XmlDocument {
  // The file's bytes, which a document loaded from a file is parsed in (its texts point here);
  // none for a document parsed from text, which pugixml copies.
  std::unique_ptr<char[]> buffer;
  std::size_t bufferSize = 0;
  pugi::xml_document doc;
  // The root element (never null in a document that loaded).
  pugi::xml_node root() const { return doc.document_element(); }
};

using XmlDocumentPtr = std::shared_ptr<const XmlDocument>;

// Loads a file; nullptr (with a console line naming the file and the fault) when it is
// missing, not a regular file, larger than `maxBytes`, not well-formed or holds no root
// element.
XmlDocumentPtr loadXmlDocument(const std::string& path, Log& log,
                               std::size_t maxBytes = kMaxXmlFileBytes);
// Same from text in memory; `what` names it in the console line.
XmlDocumentPtr parseXmlDocument(std::string_view text, Log& log, const std::string& what = "text");

}  // namespace vs
