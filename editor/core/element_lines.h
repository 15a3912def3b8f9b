// Objects of an indented game file on lines of their own: an element taken out
// takes the indentation of its line with it when nothing else stays on that line,
// and an element put back at the end of its parent starts a line of its own, so
// the closing tag of the parent keeps its line.
#pragma once

#include <vector>

#include "platform/xml.h"

namespace zor::editor {

// Takes the elements (all of `document`) out of the tree, and with them the blanks
// that begin a line when every element on that line goes. The elements stay valid
// (see xml::Document::unlink); the blanks are freed.
void unlinkElementsWithLines(xml::Document& document, const std::vector<xml::Node*>& elements);

// Appends `element` to `parent`: in front of the blanks that put the parent's
// closing tag on a line of its own, when there are such blanks, on a new line
// indented as the last line that begins with an element.
void appendElementOnOwnLine(xml::Document& document, xml::Node* parent, xml::Node* element);

}  // namespace zor::editor
