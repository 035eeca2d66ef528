#pragma once
// What a text copied to the clipboard says about the file's digests. People copy a digest
// from a web page, release notes, a terminal or a mail, and rarely copy it bare: a blank or a
// line break comes along, a label stands before it ("SHA256: ...", "sha256:..."), a name after
// it ("hex  setup.exe") or before it (a table's row), or a tool's whole output comes with it.
//
// The text is read into claims (DigestReader.h, in lenient mode): a digest together with what
// the text ties it to, a file's name, an algorithm's label or a heading, a qualifier
// ("(Windows x64)", "for v1.9"), or nothing. The claims about this file decide; a digest
// beside another file's name never makes a digest green.
//
// Reading the text:
//  - A digest is a run of hexadecimal digits bounded by anything else (blanks, punctuation,
//    quotes, backticks, brackets, '|'). A run that touches "..." or "\u2026" was cut short and
//    is no digest.
//  - Named forms: GNU lines ("hex  name", "hex *name", "hex name"), BSD and OpenSSL lines
//    ("TAG (name) = hex", "TAG(name)= hex"), rows that put the name first ("name<TAB>hex",
//    "name: hex", "name  hex", "| name | hex |"), labels that name the file ("SHA256 of name:
//    hex", "SHA-256 (name): hex"), certutil's "SHA256 hash of NAME:" with the digest on the
//    next line, Get-FileHash's row with its path after the digest, and gpg --print-md's
//    "NAME: 1C095ED5 9A4B...", the digest in groups: MD5 in byte pairs, SHA-1 in fours, SHA-256
//    and SHA-512 in eights, perhaps going on over lines indented under the first group (a long
//    name stands alone on the line above, its colon after it). Every group has its form's
//    width, the lines hold nothing else, and joined the groups have that form's length.
//  - A label ("SHA256:", "Checksum:") names the algorithm of its own line; at most three words
//    stand between it and its digest unless it names a file or a qualifier. After "of"/"for"
//    or inside parentheses, a text is a file's name when it names this file or ends in a dot
//    and 1-8 letters or digits, not all digits; otherwise it is a qualifier.
//  - A label without a digest speaks for the digests on the lines below it, as a heading
//    does: a line of at most five words that names an algorithm (ours, another one, or a
//    tool's name such as b3sum) and holds no digest. A heading holds over blank lines and
//    digest lines, up to the next heading or the first other line. Under it a digest without
//    a label of its own takes the named algorithm of its length; a known length beats an
//    algorithm of any length (CRC); where ours and another share the length, the digest can
//    match but never differ.
//  - A name line, one that holds only a file's name (a ':' after it allowed), names the
//    digests on the lines below it, up to the next name line or blank line.
//  - An algorithm we do not know never makes a digest red: letters, then an optional '-', '_'
//    or '/' and 128, 160, 224, 256, 384 or 512; or a word ending in "sum"/"sums".
//  - A name names this file when its last path component equals the file's name as Windows
//    compares names, after dropping blanks, quotes, backticks and bidirectional and
//    zero-width marks around it, in NFC. Where no name in the text is the file's own, the
//    file's name without a browser's duplicate marker (" (1)" before the extension or at the
//    end) names it too; a name in the text that carries a marker is another file's
//    (NameIdentity.h).
//
// The verdict on each digest, by the first rule that applies:
//  1. a text that is one word (blanks around it aside) of a digest's length: that digest is a
//     match when equal, letter case aside, and a mismatch when not; the others have none. A
//     digest cut short ("DDAF35A1...") is no such word, whatever its length with the dots;
//  2. claims that name this file: a match when one equals the digest, a mismatch when none
//     does. Claims that differ are variants only where a folder or a qualifier tells them
//     apart ("win-x64/tool.exe", "win-arm64/tool.exe"); otherwise any that differs makes it a
//     mismatch. A match won from a variant names the variant;
//  3. claims that name no file (a label, or a line that is only a digest): a match when one
//     equals the digest, a mismatch when none does; a qualifier names the variant matched;
//  4. the digest anywhere else in the text: beside another file's name it gives no verdict,
//     and the text is said to list it for that name; otherwise it matches;
//  5. no verdict.
// A text with a line of more digests than any listing holds (LenientReader.h) gives no verdict
// on any digest: none from its first digests either. Reading costs time in proportion to the
// text's length, whatever its shape.
// A digest not computed (empty) is never a match: a one-word text of its length makes it a
// mismatch, as any other text of that length would, and the other rules give it none.
#include <array>
#include <cstddef>
#include <string>

#include "verdict/ChecksumFile.h"

// A longer clipboard text gives no verdict and is not read.
constexpr size_t kLongestClipboardText = 1024 * 1024;

// The verdicts on the clipboard's text, and what the dialog says beside them.
struct ClipboardJudgement {
    ChecksumVerdicts verdicts{};
    // For a match won from one of several variants: which one ("win-arm64/tool.exe",
    // "(Windows ARM64)"); empty otherwise.
    std::array<std::wstring, kChecksumDigestCount> matchedVariant;
    // For a digest that the text gives only beside another file's name, without a verdict:
    // that name; empty otherwise.
    std::array<std::wstring, kChecksumDigestCount> listedFor;
};

// The judgement of the clipboard's text on each digest of the file named fileName (a name
// without its folder), by the rules above.
ClipboardJudgement JudgeClipboard(const std::wstring& text, const std::wstring& fileName,
                                  const ComputedDigests& digests);
// Its verdicts only.
ChecksumVerdicts ChooseClipboardVerdicts(const std::wstring& text, const std::wstring& fileName,
                                         const ComputedDigests& digests);
// The line that tells the user about variants and other files' names, empty when there is
// nothing to tell: "SHA-256 matches win-arm64/tool.exe." "The clipboard lists this SHA-256
// for tool-1.9.zip." Names from the text are shown without control and bidirectional
// characters, and cut short when long.
std::wstring ClipboardNoteText(const ClipboardJudgement& judgement);
