#pragma once
// The node tree of an XML file: `name`, `properties` (attributes in document order),
// `child` (element children only, in document order) and `value` (the element's text).
// Reading never throws: a missing or malformed file gives no tree and one console line.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vs {

class Log;

struct XmlNode {
  std::string name;
  std::vector<std::pair<std::string, std::string>> properties;
  std::vector<std::shared_ptr<XmlNode>> child;
  std::string value;

  XmlNode() = default;
  XmlNode(const XmlNode&) = delete;
  XmlNode& operator=(const XmlNode&) = delete;
  // Frees deep trees without recursion.
  ~XmlNode();

  // The attribute's text, or nullptr when the element has none of that name.
  const std::string* property(std::string_view key) const;
  // The child at a 1-based position, or nullptr.
  const XmlNode* childAt(std::size_t oneBased) const;
};

using XmlNodePtr = std::shared_ptr<XmlNode>;

// The largest file loadXmlFile takes unless told otherwise (the document reader's bound).
inline constexpr std::size_t kMaxXmlTreeFileBytes = std::size_t{256} << 20;

// Loads a file; nullptr (with a console line naming the file and the fault) when it is
// missing, not a regular file, larger than `maxBytes` or not well-formed.
XmlNodePtr loadXmlFile(const std::string& path, Log& log,
                       std::size_t maxBytes = kMaxXmlTreeFileBytes);
// Same from text in memory; `what` names it in the console line.
XmlNodePtr parseXmlText(std::string_view text, Log& log, const std::string& what = "text");

}  // namespace vs
