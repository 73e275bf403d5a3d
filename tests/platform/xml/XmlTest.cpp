/*
 * Checks two ways of reading XML: parseXmlText and loadXmlFile build a tree of nodes, while
 * parseXmlDocument and loadXmlDocument return a shared document that owns its texts. Both answer
 * bad input with null and one log line, and several tests read the captured log to compare the
 * wording and the count. Input comes from strings, from files in a scratch directory, or from
 * system paths that are not regular files.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/Log.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlNode.h"
#include "support/ScratchDir.h"

namespace vs {
namespace {

TEST(Xml, TreeKeepsDocumentOrderAndElementsOnly) {
  Log log;
  auto root = parseXmlText(
      "<root a=\"1\" b=\"two\"><!-- c --><x>text</x> loose <y k=\"v\"/><x/></root>", log);
  ASSERT_TRUE(root);
  EXPECT_EQ(root->name, "root");
  ASSERT_EQ(root->properties.size(), 2u);
  EXPECT_EQ(root->properties[0].first, "a");
  EXPECT_EQ(*root->property("b"), "two");
  // property() returns a pointer, and null means the attribute is absent, so test it before
  // dereferencing.
  EXPECT_EQ(root->property("missing"), nullptr);
  ASSERT_EQ(root->child.size(), 3u);  // the comment and the loose text are not children
  EXPECT_EQ(root->child[0]->name, "x");
  EXPECT_EQ(root->child[0]->value, "text");
  // childAt counts from 1 and the child vector from 0: childAt(2) is child[1]. With three
  // children, 0 and 4 both fall outside and give null.
  EXPECT_EQ(root->childAt(2)->name, "y");
  EXPECT_EQ(root->childAt(4), nullptr);
  EXPECT_EQ(root->childAt(0), nullptr);
}

TEST(Xml, BadInputGivesNoTreeAndOneLine) {
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {{"empty", ""},
                        {"not xml", "hello"},
                        {"truncated", "<root><a></root"},
                        {"mismatched", "<a></b>"}};
  for (const auto& c : cases) {
    // A new log for each case keeps the count at exactly one line.
    Log log;
    log.setSink(nullptr);
    log.setCapture(true);
    EXPECT_EQ(parseXmlText(c.text, log, c.what), nullptr) << c.what;
    // Must be an ASSERT, since the next line indexes the first captured entry.
    ASSERT_EQ(log.captured().size(), 1u) << c.what;
    EXPECT_NE(log.captured()[0].find(c.what), std::string::npos);
  }
}

TEST(Xml, MissingFileNamed) {
  Log log;
  log.setSink(nullptr);
  log.setCapture(true);
  EXPECT_EQ(loadXmlFile("/nonexistent/dir/files.xml", log), nullptr);
  EXPECT_TRUE(log.contains("/nonexistent/dir/files.xml"));
  // A folder is not a file (an empty file name in a manifest ends up here).
  EXPECT_EQ(loadXmlFile(std::filesystem::temp_directory_path().string(), log), nullptr);
}

TEST(Xml, DeepNestingNeitherCrashesReadingNorFreeing) {
  std::string text;
  // At this depth a function calling itself once per level could exhaust the stack.
  const int depth = 200000;
  for (int i = 0; i < depth; ++i) text += "<a>";
  for (int i = 0; i < depth; ++i) text += "</a>";
  Log log;
  auto root = parseXmlText(text, log);
  ASSERT_TRUE(root);
  // Starts at 1 for the root; each step down adds one, so 200000 nested elements give 200000.
  int d = 1;
  for (const XmlNode* n = root.get(); !n->child.empty(); n = n->child[0].get()) ++d;
  EXPECT_EQ(d, depth);
  root.reset();  // freeing the tree must not recurse
}

TEST(Xml, DocumentKeepsItsTextsAndFailsAsTheTreeDoes) {
  Log log;
  log.setSink(nullptr);
  log.setCapture(true);
  XmlDocumentPtr doc = parseXmlDocument("<root a=\"1\"><x>text</x></root>", log);
  ASSERT_TRUE(doc);
  // A raw pointer into the document's memory, not a copy. Resetting doc drops one of two holders,
  // so kept still keeps it valid.
  const char* a = doc->root().attribute("a").value();
  XmlDocumentPtr kept = doc;
  doc.reset();
  EXPECT_STREQ(a, "1");  // valid while any holder keeps the document
  EXPECT_STREQ(kept->root().child("x").text().get(), "text");
  // The same one console line as the node tree gives.
  EXPECT_EQ(parseXmlDocument("<a></b>", log, "mismatched"), nullptr);
  EXPECT_EQ(parseXmlText("<a></b>", log, "mismatched"), nullptr);
  ASSERT_EQ(log.captured().size(), 2u);
  // Both readers must word the same error alike, including the source name passed in.
  EXPECT_EQ(log.captured()[0], log.captured()[1]);
  EXPECT_EQ(loadXmlDocument(std::filesystem::temp_directory_path().string(), log), nullptr);
}

TEST(Xml, LoadsFileFromDisk) {
  test::ScratchDir dir;
  dir.put("f.xml", "<?xml version=\"1.0\"?><files projectFileName=\"p.xml\"/>");
  Log log;
  auto root = loadXmlFile(dir / "f.xml", log);
  ASSERT_TRUE(root);
  EXPECT_EQ(*root->property("projectFileName"), "p.xml");
}

TEST(Xml, FileOverTheBoundIsRefused) {
  test::ScratchDir dir;
  // This text is 32 bytes long, so a bound of 32 accepts it and 31 refuses it.
  const std::string text = "<files projectFileName=\"p.xml\"/>";
  dir.put("f.xml", text);
  const std::string path = dir / "f.xml";
  Log log;
  log.setSink(nullptr);
  log.setCapture(true);
  // At the bound it loads; one byte over, neither reader takes it, and the line says why.
  EXPECT_TRUE(loadXmlDocument(path, log, text.size()));
  EXPECT_TRUE(loadXmlFile(path, log, text.size()));
  EXPECT_TRUE(log.captured().empty());
  EXPECT_EQ(loadXmlDocument(path, log, text.size() - 1), nullptr);
  EXPECT_EQ(loadXmlFile(path, log, text.size() - 1), nullptr);
  ASSERT_EQ(log.captured().size(), 2u);
  EXPECT_EQ(log.captured()[0], "XML error: cannot read " + path + " (larger than " +
                                   std::to_string(text.size() - 1) + " bytes)");
  // A device that never ends is not a file.
  EXPECT_EQ(loadXmlDocument("/dev/zero", log), nullptr);
  // The message gives no size here: the device is refused for what it is, not for passing the
  // bound.
  EXPECT_EQ(log.captured().back(), "XML error: cannot read /dev/zero");
}

}  // namespace
}  // namespace vs
