#include <gtest/gtest.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlTree.h"

namespace vs {
namespace {

// Every step of a walk, written out: names, values, types and attributes in document order.
std::string walk(const XmlTree& tree, pugi::xml_node n, int depth = 0) {
  std::string out(static_cast<std::size_t>(depth), ' ');
  out += std::to_string(static_cast<int>(tree.type(n))) + " <" + tree.name(n) + "> [" +
         tree.value(n) + "]";
  for (auto a = tree.firstAttribute(n); !XmlTree::isNull(a); a = tree.nextAttribute(a))
    out += std::string(" ") + tree.name(a) + "=" + tree.value(a);
  out += "\n";
  for (auto c = tree.firstChild(n); !XmlTree::isNull(c); c = tree.nextSibling(c))
    out += walk(tree, c, depth + 1);
  for (auto e = tree.firstElement(n); !XmlTree::isNull(e); e = tree.nextElement(e))
    out += std::string(static_cast<std::size_t>(depth), ' ') + "element " + tree.name(e) + "\n";
  return out;
}

// The direct reads answer as the library's accessors do, over every kind of node a loaded file
// holds (parsed in place and copied), null handles included; and in this build they are direct,
// so the reader's fast path is the one tested everywhere else.
TEST(XmlTree, DirectReadsAnswerAsTheAccessors) {
  const std::string text =
      "<?xml version=\"1.0\"?>\n<Project name=\"P\" empty=\"\" esc=\"a&amp;gt;b\" tab=\"x\ty\">"
      "<!-- note --> loose <ScreenList><Screen name=\"S\"><![CDATA[raw <text>]]>"
      "<ScreenECA headName=\"R\" headType=\"Event\"/></Screen></ScreenList>"
      "<Frames><Frame>1</Frame><Frame>2</Frame></Frames>tail</Project>";
  Log log;
  log.setSink(nullptr);
  auto copied = parseXmlDocument(text, log);
  ASSERT_TRUE(copied);
  const XmlTree direct, accessors(true);
  EXPECT_TRUE(direct.direct());
  EXPECT_FALSE(accessors.direct());
  const std::string expected = walk(accessors, copied->root());
  EXPECT_NE(expected.find("esc=a&gt;b"), std::string::npos);
  EXPECT_NE(expected.find("raw <text>"), std::string::npos);
  EXPECT_EQ(walk(direct, copied->root()), expected);
  // Null handles give the accessors' empty answers.
  const pugi::xml_node none;
  const pugi::xml_attribute noAttribute;
  for (const XmlTree* t : {&direct, &accessors}) {
    EXPECT_STREQ(t->name(none), "");
    EXPECT_STREQ(t->value(noAttribute), "");
    EXPECT_TRUE(XmlTree::isNull(t->firstChild(none)));
    EXPECT_TRUE(XmlTree::isNull(t->nextAttribute(noAttribute)));
    EXPECT_EQ(t->type(none), pugi::node_null);
  }
}

}  // namespace
}  // namespace vs
