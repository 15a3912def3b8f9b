// The plain reader of Document::parse against expat alone (parseWithExpat):
// on every input, the same tree (nodes, names, text, attributes, lines, IDs)
// or the same error, whichever reader took the document.
#include <expat.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "bench/level_file.h"
#include "platform/xml.h"

namespace zor::xml {
namespace {

// Where two trees differ (type, line, name, text, attributes, shape); empty when alike.
std::string difference(const Node* a, const Node* b) {
  // The walk is a preorder without recursion that moves b in step with a, so b's shape is checked
  // only where a's is. `top` remembers the start, so the climb back up ends there and siblings of
  // the starting node are never visited.
  const Node* top = a;
  for (;;) {
    // Null on both sides counts as alike, which also covers two null trees passed in. Null on one
    // side only means one walk ran out first.
    if (!a || !b) return a == b ? "" : "one tree has more nodes";
    const std::string at = " at line " + std::to_string(a->line);
    if (a->type != b->type) return "type" + at;
    // Lines must match exactly, so a reader that counts line ends differently fails here before
    // names or text are looked at.
    if (a->line != b->line) return "line " + std::to_string(a->line) + " vs " + std::to_string(b->line);
    if (a->name != b->name) return "name [" + a->name + "] vs [" + b->name + "]" + at;
    if (a->text != b->text) return "text [" + a->text + "] vs [" + b->text + "]" + at;
    if (a->attributes.size() != b->attributes.size()) return "attribute count" + at;
    for (std::size_t i = 0; i < a->attributes.size(); ++i) {
      const Attribute& x = a->attributes[i];
      const Attribute& y = b->attributes[i];
      // Attributes are compared by position, so the same set in another order is a difference.
      if (x.name != y.name || x.value != y.value)
        return "attribute " + x.name + "=[" + x.value + "] vs " + y.name + "=[" + y.value + "]" + at;
    }
    // Only the presence of children is compared here; their number shows up later as a sibling
    // count.
    if ((a->firstChild == nullptr) != (b->firstChild == nullptr)) return "children" + at;
    if (a->firstChild) {
      a = a->firstChild;
      b = b->firstChild;
      continue;
    }
    // Climb while a has no next sibling. At each level b must also have none, or b holds more
    // siblings than a.
    while (a != top && !a->next) {
      if (b->next) return "sibling count" + at;
      a = a->parent;
      b = b->parent;
    }
    // Back at the start after its last descendant means every node matched.
    if (a == top) return "";
    // Here a has a next sibling, so b must have one too before both step across.
    if (!b->next) return "sibling count" + at;
    a = a->next;
    b = b->next;
  }
}

// Every ID the reference document knows leads to the same element in both.
std::string idDifference(const Document& plain, const Document& reference) {
  // Both trees are flattened into preorder arrays, so an element of one is matched to the element
  // at the same index in the other.
  std::vector<const Node*> a, b;
  auto collect = [](const Node* top, std::vector<const Node*>& out) {
    for (const Node* n = top; n;) {
      out.push_back(n);
      if (n->firstChild) {
        n = n->firstChild;
        continue;
      }
      while (n && n != top && !n->next) n = n->parent;
      // After the climb, either step to the next sibling or stop at the top, which ends the loop.
      n = n && n != top ? n->next : nullptr;
    }
  };
  collect(plain.documentNode(), a);
  collect(reference.documentNode(), b);
  // With different counts, indexes no longer pair up the same elements, so no ID check is made.
  if (a.size() != b.size()) return "node count";
  for (std::size_t i = 0; i < b.size(); ++i) {
    for (const Attribute& at : b[i]->attributes) {
      // Any case of "id" counts, as findById folds case. Only IDs the reference tree holds are
      // looked up.
      if (!equalsIgnoreCase(at.name, "id")) continue;
      const Node* inReference = reference.findById(at.value);
      const Node* inPlain = plain.findById(at.value);
      std::size_t k = 0, m = 0;
      while (k < b.size() && b[k] != inReference) ++k;
      while (m < a.size() && a[m] != inPlain) ++m;
      // A lookup that finds nothing in both documents leaves k and m at the array size, so an ID
      // found by neither still counts as a match.
      if (k != m) return "the ID " + at.value + " names another element";
    }
  }
  return "";
}

// Parses the text both ways; returns what differs, empty when nothing does.
std::string compareReaders(std::string_view text, bool* plainly = nullptr) {
  // Each reader gets its own document and error, so neither can see the other's result.
  Document plain, reference;
  ParseError plainError, referenceError;
  const bool plainOk = plain.parse(text, &plainError);
  const bool referenceOk = reference.parseWithExpat(text, &referenceError);
  // This is true only when the plain parse succeeded and the document reports that the plain
  // reader took it. A failed parse always reports false.
  if (plainly) *plainly = plainOk && plain.readPlainly();
  if (plainOk != referenceOk) return plainOk ? "only the plain parse succeeded" : "only expat succeeded";
  if (!referenceOk) {
    // Line, code and message must all agree, so expat's error text is also what the plain reader
    // reports.
    if (plainError.line != referenceError.line || plainError.code != referenceError.code ||
        plainError.message != referenceError.message)
      return "errors differ: " + std::to_string(plainError.line) + " " + plainError.message + " vs " +
             std::to_string(referenceError.line) + " " + referenceError.message;
    // Even when the errors agree, a failed parse must leave nothing under the plain document's
    // node.
    return plain.documentNode()->firstChild ? "a failed parse left nodes" : "";
  }
  if (plain.declaration() != reference.declaration()) return "declaration";
  std::string d = difference(plain.documentNode(), reference.documentNode());
  // IDs are checked only once the trees are alike, because idDifference pairs elements by
  // position.
  if (d.empty()) d = idDifference(plain, reference);
  return d;
}

TEST(XmlPlainReader, CasesReadAsExpatReadsThem) {
  struct Case {
    const char* text;
    // This flag is checked against the reader that took each case. A case that moves to the other
    // reader fails even when both results agree.
    bool plain;  // taken by the plain reader (else left to expat)
  };
  const Case cases[] = {
      {"<a/>", true},
      {"<a></a>", true},
      {"\n  <a x=\"1\" y='2'>\n  <b/>text\n</a >\n\n", true},
      {"<a x = \"1\"\ty\n=\n'v'/>", true},
      {"<a x=\"tab\there\nnew line\"/>", true},
      {"<a x=\"&lt;&gt;&amp;&quot;&apos;&#65;&#x42;&#x4a;&#10;&#9;\"/>", true},
      {"<a>&lt;b&gt; &amp; &#65;&#x20;&#10;] ]] ]>x</a>", true},
      {"<a x='say \"hi\"' y=\"it's\"/>", true},
      {"<!-- before --><a><!-- in - side --></a><!---->\n<!-- after -->\n", true},
      {"<a><!-- a < & ] > comment --></a>", true},
      {"<a id=\"One\"><b ID=\"two\" id=\"three\"/><c iD=\"ONE\"/></a>", true},
      {"<a:b x:y=\"1\" _z.-9=\"2\"/>", true},
      {"<zone>\n\t<block x=\"1\"/>\n\t<block x=\"2\"></block>\n</zone>", true},
      {"<a x=\"\"/>", true},
      // Left to expat, which accepts them.
      {"<?xml version=\"1.0\"?><a/>", false},
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a>\xe9</a>", false},
      {"\xef\xbb\xbf<a/>", false},
      {"<a>\r\nline\rend</a>", false},
      {"<a x=\"\r\n\"/>", false},
      {"<a><![CDATA[<raw>]]></a>", false},
      {"<a><?pi data?></a>", false},
      {"<!DOCTYPE a><a/>", false},
      {"<a>caf\xc3\xa9</a>", false},
      {"<a x=\"&#233;\"/>", false},
      {"<a>&#13;</a>", false},
      {"<a>\x7f</a>", false},
      {"<!---x--><a/>", false},
      // Not well-formed: expat's error.
      {"", false},
      {"   ", false},
      {"<a>", false},
      {"<a></b>", false},
      {"<a></a><b/>", false},
      {"<a/>text", false},
      {"text<a/>", false},
      {"<a x=\"1\" x=\"2\"/>", false},
      {"<a x=\"1\"y=\"2\"/>", false},
      {"<a x=1/>", false},
      {"<a x/>", false},
      {"<a x=\"<\"/>", false},
      {"<a x=\"&\"/>", false},
      {"<a x=\"&foo;\"/>", false},
      {"<a>&#0;</a>", false},
      {"<a>&#x110000;</a>", false},
      {"<a>&#;</a>", false},
      {"<a>]]></a>", false},
      {"<a>\x01</a>", false},
      {"<a><!-- a -- b --></a>", false},
      {"<a><!-- a ---></a>", false},
      {"<a><!-- open</a>", false},
      {"< a/>", false},
      {"<1a/>", false},
      {"<a / >", false},
      {"<a>\n<b>\n</a>", false},
      {"<a></a", false},
      {"<a x=\"1></a>", false},
      {"<!ENTITY x \"y\"><a/>", false},
      {"<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", false},
  };
  for (const Case& c : cases) {
    bool plainly = false;
    EXPECT_EQ(compareReaders(c.text, &plainly), "") << c.text;
    // Each case has two separate checks: the same result as expat, and the expected reader.
    EXPECT_EQ(plainly, c.plain) << c.text;
  }
}

TEST(XmlPlainReader, LimitsAreReachedAsWithExpat) {
  std::string deep;
  // kMaxDepth + 1 nested elements is one level past the limit, so both readers must refuse it with
  // the same error.
  for (int i = 0; i < kMaxDepth + 1; ++i) deep += "<d>";
  for (int i = 0; i < kMaxDepth + 1; ++i) deep += "</d>";
  EXPECT_EQ(compareReaders(deep), "");
  std::string shallow;
  // kMaxDepth - 1 d elements around one e makes exactly kMaxDepth levels. This is the deepest
  // document the plain reader must still take.
  for (int i = 0; i < kMaxDepth - 1; ++i) shallow += "<d>";
  shallow += "<e/>";
  for (int i = 0; i < kMaxDepth - 1; ++i) shallow += "</d>";
  bool plainly = false;
  EXPECT_EQ(compareReaders(shallow, &plainly), "");
  EXPECT_TRUE(plainly);
}

TEST(XmlPlainReader, GameFilesAreReadPlainlyAndAlike) {
  bool plainly = false;
  // The generated level file must go through the plain reader and give expat's tree.
  EXPECT_EQ(compareReaders(bench::levelGameFile(500, 7), &plainly), "");
  EXPECT_TRUE(plainly);
  // Binary mode passes the file's bytes unchanged, including any CR.
  std::ifstream in(std::string(ZOR_SOURCE_DIR) + "/assets/builtin/game.xml", std::ios::binary);
  const std::string builtin((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // This stops the test if the file could not be read, since empty input would only compare two
  // parse errors.
  ASSERT_FALSE(builtin.empty());
  EXPECT_EQ(compareReaders(builtin, &plainly), "");
  EXPECT_TRUE(plainly);
}

// A start tag of `count` attributes, one a line from line 3, and, when `again` is not
// negative, one more on the line after them named as attribute `again` is.
std::string wideElement(int count, int again) {
  std::string s = "<zorlan>\n<block";
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    s.append("\n a").append(n).append("=\"").append(n).append("\"");
  }
  if (again >= 0) s.append("\n a").append(std::to_string(again)).append("=\"again\"");
  return s.append("/>\n</zorlan>\n");
}

TEST(XmlPlainReader, WideStartTagsAreReadAndANameGivenTwiceIsFoundAnywhere) {
  struct Case {
    int count;
    int again;  // the attribute whose name comes once more at the end; -1: none
  };
  // The cases cover counts just below, at and above 16, with the repeated name at the first or
  // last attribute, and at the end of a very wide tag.
  const Case cases[] = {
      {15, -1}, {16, -1}, {17, -1}, {100000, -1},         // all names differ
      {15, 0},  {15, 14}, {16, 0},  {16, 15}, {17, 3},   // around where a set takes over
      {100000, 99999},                                    // at the end of a very wide one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " attributes, again " + std::to_string(c.again));
    const std::string text = wideElement(c.count, c.again);
    bool plainly = false;
    EXPECT_EQ(compareReaders(text, &plainly), "");
    Document doc;
    ParseError error;
    const bool ok = doc.parse(text, &error);
    if (c.again < 0) {
      ASSERT_TRUE(ok) << error.message;
      EXPECT_TRUE(plainly);
      const Node* block = doc.root()->firstElement();
      ASSERT_EQ(block->attributes.size(), static_cast<std::size_t>(c.count));
      // Names are "a" followed by the index, so dropping the first character must give the last
      // index. This shows the last attribute was kept in place.
      EXPECT_EQ(std::string(block->attributes[c.count - 1].name).substr(1), std::to_string(c.count - 1));
      continue;
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(error.code, XML_ERROR_DUPLICATE_ATTRIBUTE);
    EXPECT_EQ(error.message, XML_ErrorString(XML_ERROR_DUPLICATE_ATTRIBUTE));
    EXPECT_EQ(error.line, c.count + 3);  // the line of the name given twice
  }
}

// Documents made from pieces that stand at the edges of what the plain reader
// takes, and game files with bytes changed, dropped and put in: whatever the
// reader does with them, the result is expat's.
TEST(XmlPlainReader, RandomDocumentsReadAsExpatReadsThem) {
  // The fixed seed makes every run build the same documents, so a failure can be reproduced.
  std::mt19937 random(20261211u);
  // The modulo gives an index in [0, n). n must not be zero.
  auto pick = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  static const char* const kPieces[] = {
      "<a>", "</a>", "<b x=\"1\">", "</b>", "<c/>", "<d y='2' z=\"3\"/>", "text", " ", "\n", "\t", "&amp;",
      "&lt;", "&#65;", "&#x7e;", "&#10;", "&bad;", "&", "<", ">", "]]>", "]", "\r", "\r\n", "<!-- c -->",
      "<!--", "-->", "--", "<?p d?>", "<![CDATA[x]]>", "\"", "'", "=", "\xc3\xa9", "\x01", "<a id=\"K\">",
      "<e ID='k' id='j'/>", "<f a=\"&quot;&#9;\n\"/>", "<g\n h\t=\n\"i\"\n/>",
  };
  for (int round = 0; round < 3000; ++round) {
    // Wrapping the pieces in <r>…</r> puts them inside one root. The pieces alone decide whether
    // the document is well-formed.
    std::string text = "<r>";
    // From 1 to 12 pieces are drawn, repeats allowed.
    const std::size_t pieces = 1 + pick(12);
    for (std::size_t k = 0; k < pieces; ++k) text += kPieces[pick(std::size(kPieces))];
    text += "</r>";
    // A quarter of the rounds add whitespace around the root, which puts text at the document
    // level.
    if (pick(4) == 0) text = "\n " + text + "\n";
    // This stops at the first mismatch and prints the text that caused it.
    ASSERT_EQ(compareReaders(text), "") << text;
  }
  const std::string game = bench::levelGameFile(40, 3);
  static const char kBytes[] = "<>/=\"'&;#x- \n\t\r]!?abAB01\x80\x7f";
  int plainlyRead = 0;
  for (int round = 0; round < 1500; ++round) {
    std::string text = game;
    const std::size_t edits = 1 + pick(3);
    for (std::size_t k = 0; k < edits; ++k) {
      const std::size_t at = pick(text.size());
      switch (pick(3)) {
        // The size is taken as sizeof kBytes - 1 so the string's closing NUL is never drawn.
        case 0: text[at] = kBytes[pick(sizeof kBytes - 1)]; break;
        // Up to 3 bytes are erased. std::string::erase cuts the count short at the end of the
        // text.
        case 1: text.erase(at, 1 + pick(3)); break;
        default: text.insert(at, 1, kBytes[pick(sizeof kBytes - 1)]); break;
      }
    }
    bool plainly = false;
    ASSERT_EQ(compareReaders(text, &plainly), "") << text;
    plainlyRead += plainly ? 1 : 0;
  }
  // Some edited files must still be taken by the plain reader, or only the expat path would have
  // been compared.
  EXPECT_GT(plainlyRead, 100);  // the changed files still exercise the plain reader
}

}  // namespace
}  // namespace zor::xml
