#pragma once
// The link label's markup: plain text and <a> elements that carry an href (a target the
// label opens with the shell) or a msg (a value the label reports to its owner).
#include <string>
#include <vector>

namespace Codeproject {

struct MarkupRun {
    std::wstring text;
    bool isLink = false;
    std::wstring href;
    std::wstring msg;
};

// Splits markup into runs of plain text and links. Only <a ...>...</a> is markup; every
// other character, '&' and unknown tags included, is text shown as it stands. Attribute
// values stand in double (or single) quotation marks and are taken unchanged.
std::vector<MarkupRun> ParseMarkup(const std::wstring& markup);

} // namespace Codeproject
