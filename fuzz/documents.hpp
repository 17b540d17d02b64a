// Checks of the documents nuvhost writes for CI and for the eye, for the fuzz
// targets of its readers: what a consumer's parser needs, nothing of their
// content.
#pragma once

#include <string_view>

namespace fuzz {

// Exactly one JSON value (RFC 8259), with white space around it at most.
bool IsJson(std::string_view text);

// A well-formed XML document: an optional declaration, one root element,
// elements nested properly, attributes quoted, markup characters only as the
// five entities or character references of characters XML allows, no control
// characters, valid UTF-8.
bool IsWellFormedXml(std::string_view text);

}  // namespace fuzz
