/*
 * Turns a pugixml document into a tree of XmlNode objects that owns its strings. Both entry points
 * let the document reader parse and report faults, then pass the root to convert, so the document
 * can go once the copy is made. Copying and freeing both use an explicit work list, which keeps
 * nesting depth off the call stack.
 */
#include "platform/xml/XmlNode.h"

#include "platform/xml/XmlDocument.h"

namespace vs {

static_assert(kMaxXmlTreeFileBytes == kMaxXmlFileBytes);

XmlNode::~XmlNode() {
  std::vector<std::shared_ptr<XmlNode>> pending;
  pending.swap(child);
  while (!pending.empty()) {
    std::shared_ptr<XmlNode> n = std::move(pending.back());
    pending.pop_back();
    // A node held elsewhere keeps its children; otherwise they move to the list first, so n dies
    // childless and its destructor does not nest.
    if (n && n.use_count() == 1)
      for (auto& c : n->child) pending.push_back(std::move(c));
  }
}

const std::string* XmlNode::property(std::string_view key) const {
  for (const auto& [k, v] : properties)
    if (k == key) return &v;
  return nullptr;
}

const XmlNode* XmlNode::childAt(std::size_t oneBased) const {
  if (oneBased == 0 || oneBased > child.size()) return nullptr;
  return child[oneBased - 1].get();
}

namespace {

// Iterative copy: a deeply nested file must not exhaust the stack.
XmlNodePtr convert(const pugi::xml_node& rootEl) {
  auto root = std::make_shared<XmlNode>();
  std::vector<std::pair<pugi::xml_node, XmlNode*>> work{{rootEl, root.get()}};
  while (!work.empty()) {
    auto [el, out] = work.back();
    work.pop_back();
    out->name = el.name();
    for (const auto& a : el.attributes()) out->properties.emplace_back(a.name(), a.value());
    for (const auto& c : el.children()) {
      if (c.type() == pugi::node_element) {
        out->child.push_back(std::make_shared<XmlNode>());
        // The raw pointer stays good when out->child grows, since only the shared_ptr moves, not
        // the node.
        work.emplace_back(c, out->child.back().get());
      } else if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
        // Runs split by child elements join into one text, with no separator.
        out->value += c.value();
      }
    }
  }
  return root;
}

}  // namespace

XmlNodePtr loadXmlFile(const std::string& path, Log& log, std::size_t maxBytes) {
  XmlDocumentPtr doc = loadXmlDocument(path, log, maxBytes);
  return doc ? convert(doc->root()) : nullptr;
}

XmlNodePtr parseXmlText(std::string_view text, Log& log, const std::string& what) {
  XmlDocumentPtr doc = parseXmlDocument(text, log, what);
  return doc ? convert(doc->root()) : nullptr;
}

}  // namespace vs
