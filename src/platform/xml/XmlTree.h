#pragma once
// Read-only steps through a loaded pugixml document (names, values, types, children,
// attributes) that cost a load each instead of a library call. The installed pugixml is a
// static library whose accessors cannot be inlined, and a reader of a large file spends a
// third of its time calling them.
//
// The steps read pugixml's node and attribute records where they lie, as the library lays them
// out (pugixml 1.x without its compact mode). Each XmlTree checks that layout once, against
// the library's own accessors on a small document of every kind of node it reads; where the
// layout does not match, every step goes through the accessors instead. The answers are the
// accessors' in both cases.
#include <bit>
#include <cstdint>
#include <cstring>
#include <pugixml.hpp>

namespace vs {

// Each step is a load or two: inlined wherever it is used.
#define VS_XML_STEP [[gnu::always_inline]] inline

class XmlTree {
 public:
  // Checks the layout (a few microseconds). viaAccessors: every step through the library's
  // accessors, the layout unchecked (what a mismatch falls back to).
  XmlTree();
  explicit XmlTree(bool viaAccessors);

  // Whether the steps read the records directly.
  bool direct() const { return direct_; }

  static bool isNull(pugi::xml_node n) { return raw(n) == 0; }
  static bool isNull(pugi::xml_attribute a) { return raw(a) == 0; }

  VS_XML_STEP pugi::xml_node_type type(pugi::xml_node n) const {
    if (!direct_ || isNull(n)) return n.type();
    return static_cast<pugi::xml_node_type>(word<std::uintptr_t>(raw(n), kHeader) & kTypeMask);
  }
  // "" for none, as the accessors give.
  VS_XML_STEP const char* name(pugi::xml_node n) const {
    if (!direct_ || isNull(n)) return n.name();
    return text(word<const char*>(raw(n), kName));
  }
  VS_XML_STEP const char* value(pugi::xml_node n) const {
    if (!direct_ || isNull(n)) return n.value();
    return text(word<const char*>(raw(n), kValue));
  }
  VS_XML_STEP pugi::xml_node firstChild(pugi::xml_node n) const {
    if (!direct_ || isNull(n)) return n.first_child();
    return node(word<std::uintptr_t>(raw(n), kFirstChild));
  }
  VS_XML_STEP pugi::xml_node nextSibling(pugi::xml_node n) const {
    if (!direct_ || isNull(n)) return n.next_sibling();
    return node(word<std::uintptr_t>(raw(n), kNextSibling));
  }
  VS_XML_STEP pugi::xml_attribute firstAttribute(pugi::xml_node n) const {
    if (!direct_ || isNull(n)) return n.first_attribute();
    return attribute(word<std::uintptr_t>(raw(n), kFirstAttribute));
  }
  VS_XML_STEP const char* name(pugi::xml_attribute a) const {
    if (!direct_ || isNull(a)) return a.name();
    return text(word<const char*>(raw(a), kName));
  }
  VS_XML_STEP const char* value(pugi::xml_attribute a) const {
    if (!direct_ || isNull(a)) return a.value();
    return text(word<const char*>(raw(a), kValue));
  }
  VS_XML_STEP pugi::xml_attribute nextAttribute(pugi::xml_attribute a) const {
    if (!direct_ || isNull(a)) return a.next_attribute();
    return attribute(word<std::uintptr_t>(raw(a), kNextAttribute));
  }

  // Asks the processor to fetch n's first attribute record ahead of its reading: a reader that
  // knows which element comes next starts its loads early. Does nothing through the accessors.
  VS_XML_STEP void prefetchAttributes(pugi::xml_node n) const {
    if (direct_ && !isNull(n))
      __builtin_prefetch(
          reinterpret_cast<const void*>(word<std::uintptr_t>(raw(n), kFirstAttribute)));
  }

  // Element children only: text, CDATA and other nodes between them are passed over.
  VS_XML_STEP pugi::xml_node firstElement(pugi::xml_node n) const {
    pugi::xml_node c = firstChild(n);
    while (!isNull(c) && type(c) != pugi::node_element) c = nextSibling(c);
    return c;
  }
  VS_XML_STEP pugi::xml_node nextElement(pugi::xml_node c) const {
    c = nextSibling(c);
    while (!isNull(c) && type(c) != pugi::node_element) c = nextSibling(c);
    return c;
  }

 private:
  // Where pugixml keeps each field in its records (a header word, then pointers).
  static constexpr std::size_t kHeader = 0;
  static constexpr std::size_t kName = sizeof(void*);
  static constexpr std::size_t kValue = 2 * sizeof(void*);
  static constexpr std::size_t kFirstChild = 4 * sizeof(void*);
  static constexpr std::size_t kNextSibling = 6 * sizeof(void*);
  static constexpr std::size_t kFirstAttribute = 7 * sizeof(void*);
  static constexpr std::size_t kNextAttribute = 4 * sizeof(void*);
  static constexpr std::uintptr_t kTypeMask = 15;

  static std::uintptr_t raw(pugi::xml_node n) { return std::bit_cast<std::uintptr_t>(n); }
  static std::uintptr_t raw(pugi::xml_attribute a) { return std::bit_cast<std::uintptr_t>(a); }
  static pugi::xml_node node(std::uintptr_t p) { return std::bit_cast<pugi::xml_node>(p); }
  static pugi::xml_attribute attribute(std::uintptr_t p) {
    return std::bit_cast<pugi::xml_attribute>(p);
  }
  static const char* text(const char* p) { return p ? p : ""; }
  // One word of a record, copied out as bytes (the record's own type is the library's).
  template <typename T>
  static T word(std::uintptr_t record, std::size_t offset) {
    T v;
    std::memcpy(&v, reinterpret_cast<const unsigned char*>(record) + offset, sizeof v);
    return v;
  }

  bool check() const;
  bool direct_ = false;

  static_assert(sizeof(pugi::xml_node) == sizeof(std::uintptr_t) &&
                sizeof(pugi::xml_attribute) == sizeof(std::uintptr_t));
};

#undef VS_XML_STEP

}  // namespace vs
