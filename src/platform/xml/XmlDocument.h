#pragma once
// A loaded XML file kept whole: pugixml's own document. Its texts stay valid as long as the
// document lives, so a reader may keep views of them instead of copies. Reading never throws:
// a missing or malformed file gives no document and one console line.
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace vs {

class Log;

struct XmlDocument {
  pugi::xml_document doc;
  // The root element (never null in a document that loaded).
  pugi::xml_node root() const { return doc.document_element(); }
};

using XmlDocumentPtr = std::shared_ptr<const XmlDocument>;

// Loads a file; nullptr (with a console line naming the file and the fault) when it is
// missing, not a regular file, not well-formed or holds no root element.
XmlDocumentPtr loadXmlDocument(const std::string& path, Log& log);
// Same from text in memory; `what` names it in the console line.
XmlDocumentPtr parseXmlDocument(std::string_view text, Log& log, const std::string& what = "text");

}  // namespace vs
