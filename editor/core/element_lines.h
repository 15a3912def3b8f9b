// The elements of an indented game file on lines of their own: an element taken out
// takes its line with it (the blanks that begin it, and the line break that ends it)
// when nothing else stays on that line, and an element put back at the end of its
// parent starts a line of its own, so the closing tag of the parent keeps its line.
// Every removal of the editor goes through here: objects, levels, zones, classes,
// speedrun definitions, scripts, flag names and sound lists.
#pragma once

#include <vector>

#include "platform/xml.h"

namespace zor::editor {

// Takes the elements (all of `document`) out of the tree, and with them the blanks
// that begin a line when every element on that line goes. The elements stay valid
// (see xml::Document::unlink); the blanks are freed.
void unlinkElementsWithLines(xml::Document& document, const std::vector<xml::Node*>& elements);
// The same for one node (an element or a comment), which stays valid.
void unlinkWithLine(xml::Document& document, xml::Node* node);
// Takes one node of `document` out with its line as unlinkWithLine, and frees it.
void removeWithLine(xml::Document& document, xml::Node* node);

// The blanks before `node` that go with it when it is taken out: they begin its line,
// or are all that stands between it and the line's other content, and a line break
// follows it. Null when something else stays on its line (or it stands last in its
// parent, before the closing tag).
xml::Node* blanksOfItsLine(xml::Node* node);

// Appends `element` to `parent`: in front of the blanks that put the parent's
// closing tag on a line of its own, when there are such blanks, on a new line
// indented as the last line that begins with an element.
void appendElementOnOwnLine(xml::Document& document, xml::Node* parent, xml::Node* element);

}  // namespace zor::editor
