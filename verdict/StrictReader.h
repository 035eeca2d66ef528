#pragma once
// The strict reader, for checksum files: lines of the GNU form ("hex  name", "hex *name", the
// name may begin with "./"), of the BSD form with our tags ("MD5 (name) = hex", "SHA1 (...)",
// "SHA256 (...)", "SHA512 (...)"), lines that are only a digest, and gpg's groups ("name: "
// and groups of the width of the digest's form, the lines that go on indented, or "name:"
// alone on the line above); each line ends at LF (a CR before it is dropped). Names with a
// folder, a drive or a stream in them, labels, tables and every other form are refused, as
// are escaped names ('\') and digests of no length of ours; comment lines ('#') are skipped.
// A byte-order mark that starts a line (left where files were joined) is skipped. A text with
// a PGP clear signature is read between its armour lines: its headers and the signature are
// skipped, and its dash-escaped lines ("- ") read without the escape. The signature is not
// checked.
#include <string>
#include <vector>

#include "verdict/DigestClaim.h"

// The claims of a checksum file's text, for the file named fileName (without its folder).
std::vector<DigestClaim> ReadStrict(const std::wstring& text, const std::wstring& fileName);
