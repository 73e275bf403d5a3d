#include "platform/xml/XmlTree.h"

#include <string_view>

namespace vs {

namespace {

// Every kind of node a reader meets in a document loaded with the default flags: elements
// with and without attributes (one with an empty value), text, CDATA, an escaped value, an
// element without children and one holding only text.
constexpr std::string_view kProbe =
    "<root first=\"1\" empty=\"\" third=\"a&amp;b\"><leaf/>text<![CDATA[raw]]>"
    "<inner x=\"y\"><deep z=\"w\">t</deep></inner>tail</root>";

}  // namespace

XmlTree::XmlTree() { direct_ = check(); }

XmlTree::XmlTree(bool viaAccessors) { direct_ = !viaAccessors && check(); }

bool XmlTree::check() const {
  pugi::xml_document doc;
  if (!doc.load_buffer(kProbe.data(), kProbe.size())) return false;
  // Compares every step of the direct reads with the accessors over the whole probe, stopping
  // at the first difference; every node and attribute is visited once.
  XmlTree direct = *this;
  direct.direct_ = true;
  int visited = 0;
  pugi::xml_node stack[16];
  int depth = 0;
  stack[depth++] = doc.document_element();
  while (depth > 0) {
    const pugi::xml_node n = stack[--depth];
    ++visited;
    if (direct.type(n) != n.type() || std::string_view(direct.name(n)) != n.name() ||
        std::string_view(direct.value(n)) != n.value() || direct.firstChild(n) != n.first_child() ||
        direct.nextSibling(n) != n.next_sibling() ||
        direct.firstAttribute(n) != n.first_attribute())
      return false;
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
      ++visited;
      if (std::string_view(direct.name(a)) != a.name() ||
          std::string_view(direct.value(a)) != a.value() ||
          direct.nextAttribute(a) != a.next_attribute())
        return false;
    }
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
      if (depth == 16) return false;
      stack[depth++] = c;
    }
  }
  // root, 3 attributes, leaf, text, CDATA, inner and its attribute, deep and its attribute,
  // deep's text, tail.
  return visited == 13;
}

}  // namespace vs
