#include "editor/core/element_lines.h"

#include <string>
#include <string_view>

namespace zor::editor {

namespace {

bool isBlankText(const xml::Node* n) {
  if (n == nullptr || n->type != xml::NodeType::Text || n->text.empty()) return false;
  for (char c : std::string_view(n->text))
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  return true;
}

// Blanks that hold a line break: what ends a line in an indented document.
bool isLineBreak(const xml::Node* n) {
  return isBlankText(n) && std::string_view(n->text).find('\n') != std::string_view::npos;
}

// The line break of blanks that hold one, with the indentation after it ("\r\n" kept).
std::string lastLineStart(std::string_view blanks) {
  std::size_t at = blanks.rfind('\n');
  if (at > 0 && blanks[at - 1] == '\r') --at;
  return std::string(blanks.substr(at));
}

}  // namespace

void unlinkElementsWithLines(xml::Document& document, const std::vector<xml::Node*>& elements) {
  // Each element goes in turn, and the blanks before it with it when a line break
  // follows it: the blanks that begin a line go with the last of its elements to go
  // when all go, in any order, and stay when any stays.
  // The elements of a big zone lie scattered: each, and then its neighbours, are
  // asked for some steps before they are read.
  constexpr std::size_t kAhead = 16;
  for (std::size_t k = 0; k < elements.size(); ++k) {
    if (k + kAhead < elements.size() && elements[k + kAhead] != nullptr) __builtin_prefetch(elements[k + kAhead]);
    if (k + kAhead / 2 < elements.size() && elements[k + kAhead / 2] != nullptr) {
      const xml::Node* ahead = elements[k + kAhead / 2];
      if (ahead->prev != nullptr) __builtin_prefetch(ahead->prev, 1);
      if (ahead->next != nullptr) __builtin_prefetch(ahead->next, 1);
    }
    xml::Node* e = elements[k];
    if (e == nullptr || e->parent == nullptr) continue;
    unlinkWithLine(document, e);
  }
}

xml::Node* blanksOfItsLine(xml::Node* node) {
  if (node == nullptr || !isLineBreak(node->next)) return nullptr;
  return isBlankText(node->prev) ? node->prev : nullptr;
}

void unlinkWithLine(xml::Document& document, xml::Node* node) {
  if (node == nullptr || node->parent == nullptr) return;
  xml::Node* blanks = blanksOfItsLine(node);
  xml::Document::unlink(node);
  if (blanks == nullptr) return;
  // The line's start goes: from the line break that begins it (a "\r\n" whole), or
  // all the blanks when the line began before them. Empty lines above it stay.
  const std::string_view text = blanks->text;
  std::size_t at = text.rfind('\n');
  if (at != std::string_view::npos && at > 0 && text[at - 1] == '\r') --at;
  if (at == std::string_view::npos || at == 0) {
    document.removeNode(blanks);
  } else {
    const std::string kept(text.substr(0, at));
    blanks->setText(kept);
  }
}

void removeWithLine(xml::Document& document, xml::Node* node) {
  if (node == nullptr) return;
  unlinkWithLine(document, node);
  document.removeNode(node);
}

void appendElementOnOwnLine(xml::Document& document, xml::Node* parent, xml::Node* element) {
  xml::Node* closing = parent != nullptr ? parent->lastChild : nullptr;
  if (!isLineBreak(closing)) {
    xml::Document::appendChild(parent, element);
    return;
  }
  // The indentation of the last line that begins with an element, looked for among
  // the last few children; without one, a step of two spaces past the closing tag's.
  std::string line;
  constexpr int kLook = 64;
  int looked = 0;
  for (const xml::Node* n = closing->prev; n != nullptr && looked < kLook; n = n->prev, ++looked) {
    if (n->isElement() && isLineBreak(n->prev)) {
      line = lastLineStart(std::string_view(n->prev->text));
      break;
    }
  }
  if (line.empty()) line = lastLineStart(std::string_view(closing->text)) + "  ";
  xml::Document::insertBefore(parent, document.createText(line), closing);
  xml::Document::insertBefore(parent, element, closing);
}

}  // namespace zor::editor
