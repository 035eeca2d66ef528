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

// What the label hands the shell to open for an href. A target of the form file:\PATH is
// the plain PATH, since the shell reads a file: target as a URL, where '%' and two hex
// digits stand for another character and '#' may begin a fragment: a file named "b %41"
// would open "b A". A drive alone (X:) becomes its root (X:\), which the plain form would
// read as the drive's current folder; an empty PATH is empty: nothing to open. Every other
// target, file:// URLs included, is handed on as it stands.
std::wstring ShellTarget(const std::wstring& href);

} // namespace Codeproject
