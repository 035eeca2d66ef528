/*
 * Turns checksum files found beside a file into verdicts on that file's digests and into the
 * sentences the user reads. An entry's name is first classified into a kind and a rank; the rank
 * sets the reading order, and the kind later decides which digest an untagged line speaks of and
 * whether a bare digest counts. The bytes are then decoded to UTF-16, read into claims in strict
 * mode, and the claims compared with the computed digests. This can be done in one go, or in two
 * steps that keep only the claims until the digests are known. The summary folds the results of
 * the files into one verdict, and it sees lines that were not understood only if they were noted
 * in each file's result beforehand.
 */
#include "verdict/ChecksumFile.h"

#include <windows.h>

#include <algorithm>
#include <initializer_list>

#include "crypto/DigestAlgorithms.h"

namespace {

using namespace MFC::Cryptography;

// CompareStringOrdinal's answer for the two names, letter case aside or not.
int CompareNames(const std::wstring& a, const std::wstring& b, bool ignoreCase)
{
    // The Windows call takes its lengths as int, so a larger size is capped here instead of
    // turning negative in the cast.
    const int limit = 0x7FFFFFFF;
    // The answer is CSTR_LESS_THAN, CSTR_EQUAL or CSTR_GREATER_THAN (1, 2, 3), or 0 on failure, so
    // it must be compared with these constants and not with zero as strcmp's is. The comparison is
    // by code unit without any locale, which keeps the order the same for every user.
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(std::min<size_t>(a.size(), limit)), b.c_str(),
                                  static_cast<int>(std::min<size_t>(b.size(), limit)), ignoreCase ? TRUE : FALSE);
}

// Whether the name of a release's listing (what its pattern leaves: "tool_1.0" of
// tool_1.0_checksums.txt) begins with the file's stem, its name up to the first '.', '-', '_'
// or space ("tool" of tool_1.0_linux.zip), the stem followed by the end or one of those.
bool SharesStem(const std::wstring& release, const std::wstring& fileName)
{
    // Without a separator find_first_of gives npos, and the minimum makes the whole name the stem.
    const size_t stemEnd = std::min(fileName.find_first_of(L".-_ "), fileName.size());
    // A name that begins with a separator, such as ".profile", has an empty stem, which would fit
    // every release; it shares none. The size test also keeps the index below within the string.
    if (stemEnd == 0 || release.size() < stemEnd || !SameFileName(release.substr(0, stemEnd), fileName.substr(0, stemEnd)))
        return false;
    // The stem has to end where a word of the release ends: "tool" fits "tool_1.0" but not
    // "toolbox_1.0", where a 'b' follows.
    return release.size() == stemEnd || std::wstring(L".-_ ").find(release[stemEnd]) != std::wstring::npos;
}

// A character no text file holds: a control character other than tab and the line ends.
bool IsBinary(unsigned c)
{
    // NUL counts as binary too, which is how UTF-16 without its mark is usually caught.
    return c < 0x20 && c != L'\t' && c != L'\n' && c != L'\r';
}

// Strict UTF-8: no overlong forms, no surrogates, nothing beyond U+10FFFF.
bool DecodeUtf8(const unsigned char* p, size_t size, std::wstring* out)
{
    // No sequence gives more UTF-16 units than it has bytes (four bytes give two units), so this
    // one reservation is enough.
    out->reserve(size);
    size_t i = 0;
    while (i < size) {
        const unsigned b = p[i];
        if (b < 0x80) {
            out->push_back(static_cast<wchar_t>(b));
            ++i;
            continue;
        }
        // extra is the number of continuation bytes; lowest is the smallest code that needs a
        // sequence of this length, against which overlong forms are found below.
        size_t extra;
        unsigned code, lowest;
        if ((b & 0xE0) == 0xC0) {
            extra = 1, code = b & 0x1F, lowest = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, code = b & 0x0F, lowest = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, code = b & 0x07, lowest = 0x10000;
        } else {
            // A continuation byte (0x80 to 0xBF) where a sequence should begin, or a lead byte of
            // 0xF8 and up.
            return false;
        }
        // The lead byte and its extra bytes must all be there: E2 82 at the very end leaves 2
        // bytes where 3 are needed. Subtracting from size cannot wrap, since i is below it.
        if (size - i <= extra)
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            const unsigned c = p[i + k];
            if ((c & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            code = (code << 6) | (c & 0x3F);
        }
        // C0 AF would decode to 0x2F, a slash, but 0x2F is below the lowest two-byte code 0x80, so
        // it is refused.
        if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        // wchar_t has 16 bits on Windows, so a code beyond U+FFFF becomes a surrogate pair:
        // U+1F600 leaves 0xF600, which gives D83D and DE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            out->push_back(static_cast<wchar_t>(0xD800 + (code >> 10)));
            out->push_back(static_cast<wchar_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out->push_back(static_cast<wchar_t>(code));
        }
        i += extra + 1;
    }
    return true;
}

// UTF-16 in the byte order given; surrogates only in pairs.
bool DecodeUtf16(const unsigned char* p, size_t size, bool bigEndian, std::wstring* out)
{
    // An odd byte count would leave half a unit, and the loop below would read one byte past the
    // end.
    if (size % 2 != 0)
        return false;
    out->reserve(size / 2);
    for (size_t i = 0; i < size; i += 2) {
        const wchar_t unit = static_cast<wchar_t>(bigEndian ? (p[i] << 8) | p[i + 1] : p[i] | (p[i + 1] << 8));
        out->push_back(unit);
    }
    for (size_t i = 0; i < out->size(); ++i) {
        const wchar_t c = (*out)[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= out->size() || (*out)[i + 1] < 0xDC00 || (*out)[i + 1] > 0xDFFF)
                return false;
            // Steps over the low half just checked; otherwise the next round would take it for a
            // low surrogate standing alone.
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

// The fault in a few words, after "could not be read: ".
const wchar_t* FaultText(ChecksumFileFault fault)
{
    // There is no default, so a compiler can warn when a new fault has no case. NotDownloaded and
    // TooMany get sentences of their own in SummarizeChecksumFiles and do not reach this text from
    // there.
    switch (fault) {
    case ChecksumFileFault::Locked:
        return L"locked";
    case ChecksumFileFault::TooLarge:
        return L"larger than 16 MiB";
    case ChecksumFileFault::Denied:
        return L"access denied";
    case ChecksumFileFault::Changed:
        return L"changed while read";
    case ChecksumFileFault::Binary:
        return L"binary content";
    case ChecksumFileFault::BadEncoding:
        return L"not UTF-8 or UTF-16 text";
    case ChecksumFileFault::LongLine:
        return L"a line too long";
    case ChecksumFileFault::None:
    case ChecksumFileFault::Unreadable:
    case ChecksumFileFault::NotDownloaded:
    case ChecksumFileFault::TooMany:
        break;
    }
    return L"read error";
}

// "A", "A and B", "A, B and C".
std::wstring JoinDigestNames(const std::vector<size_t>& digests)
{
    // The numbers index kDigestAlgorithms unchecked, so a caller must pass only valid digests.
    std::wstring joined;
    for (size_t i = 0; i < digests.size(); ++i) {
        if (i > 0)
            joined += i + 1 == digests.size() ? L" and " : L", ";
        joined += kDigestAlgorithms[digests[i]].name;
    }
    return joined;
}

// The checksum files at most named in one sentence; the others are counted.
constexpr size_t kNamesInSentence = 3;

// "a was not read: why.", "a and b were not read: why.", "a, b, c and 4 more were not read: why."
std::wstring NotReadSentence(const std::vector<std::wstring>& names, const std::wstring& why)
{
    // One name over the limit is still written out, so "1 more" never appears: four names are all
    // named, while five become three names and "2 more".
    const size_t named = names.size() > kNamesInSentence + 1 ? kNamesInSentence : names.size();
    std::wstring sentence;
    for (size_t i = 0; i < named; ++i) {
        if (i > 0)
            sentence += i + 1 == named && named == names.size() ? L" and " : L", ";
        sentence += names[i];
    }
    if (named < names.size())
        sentence += L" and " + std::to_wstring(names.size() - named) + L" more";
    return sentence + (names.size() == 1 ? L" was" : L" were") + L" not read: " + why + L".";
}

} // namespace

const wchar_t* ChecksumDigestName(size_t digest)
{
    return digest < kChecksumDigestCount ? kDigestAlgorithms[digest].name : L"";
}

// Both tables are indexed by the same digest number, so their entries must stay in the same order.
const wchar_t* ChecksumFileExtension(size_t digest)
{
    return digest < kChecksumDigestCount ? kOurDigestWords[digest].extension : L"";
}

// The tables are tried in turn and the first fit decides: the file's own extensions, fixed names,
// suffixes, then prefixes. Only the last two can give the rank SameStem. For
// "tool_1.0_checksums.txt" beside "tool_1.0_linux.zip" the suffix leaves "tool_1.0", which shares
// the stem "tool".
ChecksumFileName ClassifyChecksumFileName(const std::wstring& entry, const std::wstring& fileName)
{
    // Every name and pattern, made once; a name is compared with one only when the lengths
    // allow, so that the many names of a large folder cost little.
    struct Named {
        std::wstring text;
        // kNoChecksumDigest where the text does not tell the digest; a line's tag or length then
        // decides.
        size_t digest;
    };
    static const std::vector<Named> kOwnExtensions = [] {
        std::vector<Named> own;
        for (size_t d = 0; d < kChecksumDigestCount; ++d)
            for (const wchar_t* after : {L"", L"sum", L".txt"})
                own.push_back({std::wstring(L".") + kOurDigestWords[d].fileWord + after, d});
        return own;
    }();
    static const std::vector<Named> kOwnNames = [] {
        std::vector<Named> names;
        for (size_t d = 0; d < kChecksumDigestCount; ++d) {
            const std::wstring alg = kOurDigestWords[d].fileWord;
            for (const std::wstring& name : {alg + L"sums", alg + L"sums.txt", alg + L"sum.txt", L"checksums." + alg})
                names.push_back({name, d});
        }
        // Here the digest's number stands after "sums", so the patterns above do not make these
        // names.
        names.push_back({L"shasums256.txt", kChecksumSHA256});
        names.push_back({L"shasums512.txt", kChecksumSHA512});
        for (const wchar_t* name : {L"checksums.txt", L"checksums", L"checksum"})
            names.push_back({name, kNoChecksumDigest});
        return names;
    }();
    // What stands before a suffix, or after a prefix, names the release.
    static const std::vector<Named> kSuffixes = [] {
        std::vector<Named> suffixes = {{L"_checksums.txt", kNoChecksumDigest},
                                       {L"-checksums.txt", kNoChecksumDigest},
                                       {L"-checksum", kNoChecksumDigest}};
        for (size_t d = 0; d < kChecksumDigestCount; ++d)
            for (const wchar_t* before : {L"_", L"-"})
                suffixes.push_back({before + std::wstring(kOurDigestWords[d].fileWord) + L"sums", d});
        return suffixes;
    }();
    static const std::vector<Named> kPrefixes = {{L"checksum.sha256-", kChecksumSHA256},
                                                 {L"checksum.sha512-", kChecksumSHA512}};

    ChecksumFileName found;
    // The entry is compared as it stands, before any marker is taken out, so a numbered copy of a
    // checksum file is not mistaken for the file itself.
    if (fileName.empty() || SameFileName(entry, fileName))
        return found;
    const std::wstring name = WithoutDuplicateMarker(entry);
    // Whether the name holds the text from at on, letter case aside.
    auto sameAt = [&](size_t at, const std::wstring& text) {
        // The length test comes first, so that the comparison never runs past the end of the name.
        return at + text.size() <= name.size() &&
               ::CompareStringOrdinal(name.c_str() + at, static_cast<int>(text.size()), text.c_str(),
                                      static_cast<int>(text.size()), TRUE) == CSTR_EQUAL;
    };
    auto take = [&](size_t digest, bool bare, ChecksumFileRank rank) {
        found.checksumFile = true;
        found.kind = {digest, bare};
        found.rank = rank;
        return found;
    };

    // The file's own: <file>.<alg>, <file>.<alg>sum, <file>.<alg>.txt.
    if (name.size() > fileName.size() + 1 && name.size() < 0x7FFFFFFF) {
        // For "tool.zip.sha256" beside "tool.zip", at is 8 and the 7 characters left equal the
        // length of ".sha256". The short extension is compared before the file's whole name, which
        // is the costlier test. The upper bound on the name's size keeps the int casts in sameAt
        // exact.
        const size_t at = fileName.size();
        for (const Named& own : kOwnExtensions)
            if (name.size() - at == own.text.size() && sameAt(at, own.text) && sameAt(0, fileName))
                return take(own.digest, true, ChecksumFileRank::OwnFile);
    }
    // With equal lengths, a fit at 0 is a fit of the whole name.
    for (const Named& own : kOwnNames)
        if (name.size() == own.text.size() && sameAt(0, own.text))
            return take(own.digest, false, ChecksumFileRank::Other);
    // The name must be strictly longer than the suffix: something has to stand before it, and the
    // subtraction then cannot wrap.
    for (const Named& suffix : kSuffixes)
        if (name.size() > suffix.text.size() && sameAt(name.size() - suffix.text.size(), suffix.text))
            return take(suffix.digest, false,
                        SharesStem(name.substr(0, name.size() - suffix.text.size()), fileName)
                            ? ChecksumFileRank::SameStem
                            : ChecksumFileRank::Other);
    for (const Named& prefix : kPrefixes)
        if (name.size() > prefix.text.size() && sameAt(0, prefix.text))
            return take(prefix.digest, false,
                        SharesStem(name.substr(prefix.text.size()), fileName) ? ChecksumFileRank::SameStem
                                                                              : ChecksumFileRank::Other);
    return found;
}

// A strict order, as the sort requires. Ranks compare by their place in the enumeration, so
// reordering ChecksumFileRank changes the reading order.
bool ChecksumFileReadsBefore(const ChecksumFileEntry& a, const ChecksumFileEntry& b)
{
    if (a.kind.rank != b.kind.rank)
        return a.kind.rank < b.kind.rank;
    const int order = CompareNames(a.name, b.name, true);
    // Names equal but for case are told apart by code unit: "SUMS" comes before "sums", since 'S'
    // is 0x53 and 's' is 0x73.
    return order != CSTR_EQUAL ? order == CSTR_LESS_THAN : CompareNames(a.name, b.name, false) == CSTR_LESS_THAN;
}

void SortChecksumFiles(std::vector<ChecksumFileEntry>* entries)
{
    std::stable_sort(entries->begin(), entries->end(), ChecksumFileReadsBefore);
}

bool DecodeChecksumText(const void* bytes, size_t size, std::wstring* text, ChecksumFileFault* fault)
{
    // Takes the fault when the caller passed no pointer, so the code below can set it
    // unconditionally.
    ChecksumFileFault ignored;
    ChecksumFileFault& why = fault ? *fault : ignored;
    why = ChecksumFileFault::None;
    // Emptied before the first return, so a failure never leaves the caller an earlier text.
    text->clear();
    if (size > kLargestChecksumFile) {
        why = ChecksumFileFault::TooLarge;
        return false;
    }
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    std::wstring decoded;
    bool ok;
    // The mark is skipped so that it does not become part of the first line. Bytes without a mark
    // are taken as UTF-8 only; ASCII text in unmarked UTF-16 is valid UTF-8 full of NULs, and so
    // ends as Binary, not BadEncoding.
    if (size >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        ok = DecodeUtf8(p + 3, size - 3, &decoded);
    else if (size >= 2 && p[0] == 0xFF && p[1] == 0xFE)
        ok = DecodeUtf16(p + 2, size - 2, false, &decoded);
    else if (size >= 2 && p[0] == 0xFE && p[1] == 0xFF)
        ok = DecodeUtf16(p + 2, size - 2, true, &decoded);
    else
        ok = DecodeUtf8(p, size, &decoded);
    if (!ok) {
        why = ChecksumFileFault::BadEncoding;
        return false;
    }
    // Counts UTF-16 units since the last LF, leaving out CR. A line of exactly
    // kLongestChecksumLine units passes; one more fails.
    size_t lineLength = 0;
    for (wchar_t c : decoded) {
        if (IsBinary(c)) {
            why = ChecksumFileFault::Binary;
            return false;
        }
        if (c == L'\n') {
            lineLength = 0;
        } else if (c != L'\r' && ++lineLength > kLongestChecksumLine) {
            why = ChecksumFileFault::LongLine;
            return false;
        }
    }
    text->swap(decoded);
    return true;
}

ChecksumVerdicts ChecksumClaimVerdicts(const std::vector<DigestClaim>& claims, const ChecksumFileKind& kind,
                                       const ComputedDigests& digests)
{
    ChecksumVerdicts verdicts;
    // A std::array of an enumeration starts with indeterminate values, so the fill is needed.
    verdicts.fill(Verdict::None);
    for (const DigestClaim& claim : claims) {
        // Such a claim gives no verdict here; it reaches the user through FindNotUnderstoodLine.
        if (claim.notUnderstood)
            continue;
        // A tag names the digest; otherwise the checksum file's name; otherwise its length.
        const size_t ofLength = ChecksumDigestOfLength(claim.hex.size());
        // In a file named SHA512SUMS, a line tagged SHA256 is still read as SHA-256, while an
        // untagged one is taken as SHA-512.
        const size_t digest = claim.label.kind == DigestLabelKind::Ours ? claim.label.digest
                              : kind.digest != kNoChecksumDigest      ? kind.digest
                                                                      : ofLength;
        // The first test must come before the index is used. A digest of the wrong length, such as
        // 40 digits in SHA256SUMS, is passed over and is not a mismatch; the same goes for a
        // digest that was not computed.
        if (digest == kNoChecksumDigest || digest != ofLength || digests[digest].empty())
            continue;
        if (claim.bare ? !kind.bareCounts : !claim.thisFile)
            continue;
        // Mismatch sticks: after a listing that matches and one that differs, a third that matches
        // finds the verdict no longer None and changes nothing.
        Verdict& verdict = verdicts[digest];
        // Listed twice, the file matches only if both listings do.
        if (!SameDigestText(claim.hex, digests[digest]))
            verdict = Verdict::Mismatch;
        else if (verdict == Verdict::None)
            verdict = Verdict::Match;
    }
    return verdicts;
}

ChecksumVerdicts ChecksumTextVerdicts(const std::wstring& text, const std::wstring& fileName,
                                      const ChecksumFileKind& kind, const ComputedDigests& digests)
{
    // Only the verdicts leave here. A caller that also needs the lines not understood has to go
    // through ChecksumFileClaims.
    return ChecksumClaimVerdicts(ReadDigestText(text, fileName, ReadingMode::Strict).claims, kind, digests);
}

// Needs no computed digests, so the claims can be taken while hashing still runs and judged later
// with ChecksumClaimVerdicts.
std::vector<DigestClaim> ChecksumFileClaims(const void* bytes, size_t size, const std::wstring& fileName,
                                            const ChecksumFileKind& kind, ChecksumFileFault* fault)
{
    std::vector<DigestClaim> kept;
    std::wstring text;
    if (!DecodeChecksumText(bytes, size, &text, fault))
        return kept;
    // The same test as in ChecksumClaimVerdicts, so dropping the other claims changes no verdict
    // as long as both get the same kind. Lines not understood that name the file are kept for
    // FindNotUnderstoodLine.
    for (DigestClaim& claim : ReadDigestText(text, fileName, ReadingMode::Strict).claims)
        if (claim.bare ? kind.bareCounts : claim.thisFile)
            kept.push_back(std::move(claim));
    return kept;
}

ChecksumVerdicts ChecksumFileVerdicts(const void* bytes, size_t size, const std::wstring& fileName,
                                      const ChecksumFileKind& kind, const ComputedDigests& digests,
                                      ChecksumFileFault* fault)
{
    std::wstring text;
    if (!DecodeChecksumText(bytes, size, &text, fault)) {
        ChecksumVerdicts none;
        none.fill(Verdict::None);
        return none;
    }
    return ChecksumTextVerdicts(text, fileName, kind, digests);
}

ChecksumSummary SummarizeChecksumFiles(const std::vector<ChecksumFileVerdict>& files)
{
    // One run of sentences for each group, joined at the end. unread also serves as a flag: while
    // it holds anything, the verdict cannot be Match.
    std::wstring differ, unread, agree;
    std::vector<std::wstring> online, beyond; // not read on purpose, named together
    bool anyMatch = false, anyMismatch = false;
    for (const ChecksumFileVerdict& file : files) {
        if (file.fault == ChecksumFileFault::NotDownloaded || file.fault == ChecksumFileFault::TooMany) {
            (file.fault == ChecksumFileFault::TooMany ? beyond : online).push_back(file.name);
            continue;
        }
        // The verdicts of a file with a fault are not looked at.
        if (file.fault != ChecksumFileFault::None) {
            unread += (unread.empty() ? L"" : L" ") + file.name + L" could not be read: " + FaultText(file.fault) + L".";
            continue;
        }
        // The file is not skipped after this: its other lines were read, and a mismatch among them
        // still counts.
        if (file.notUnderstoodLine != 0)
            unread += (unread.empty() ? L"" : L" ") + file.name + L" has a line about " + file.notUnderstoodName +
                      L" that is not understood (line " + std::to_wstring(file.notUnderstoodLine) + L").";
        std::vector<size_t> matched, mismatched;
        for (size_t d = 0; d < kChecksumDigestCount; ++d) {
            if (file.verdicts[d] == Verdict::Match)
                matched.push_back(d);
            else if (file.verdicts[d] == Verdict::Mismatch)
                mismatched.push_back(d);
        }
        const std::wstring match =
            matched.empty() ? std::wstring() : JoinDigestNames(matched) + (matched.size() == 1 ? L" matches" : L" match");
        // A file with both kinds of result gets one sentence, among those that differ: "SUMS lists
        // a different SHA-256; MD5 matches."
        if (!mismatched.empty()) {
            anyMismatch = true;
            differ += (differ.empty() ? L"" : L" ") + file.name + L" lists a different " + JoinDigestNames(mismatched) +
                      (match.empty() ? L"" : L"; " + match) + L".";
        } else if (!matched.empty()) {
            anyMatch = true;
            agree += (agree.empty() ? L"" : L" ") + file.name + L" lists this file: " + match + L".";
        }
    }
    // These two groups must be added before the verdict is chosen, since a file left unread on
    // purpose also rules out Match.
    if (!online.empty())
        unread += (unread.empty() ? L"" : L" ") + NotReadSentence(online, L"online only, and reading " +
                                                                     std::wstring(online.size() == 1 ? L"it" : L"them") +
                                                                     L" would download " +
                                                                     (online.size() == 1 ? L"it" : L"them"));
    if (!beyond.empty())
        unread += (unread.empty() ? L"" : L" ") +
                  NotReadSentence(beyond, L"only " + std::to_wstring(kMostChecksumFilesRead) + L" checksum files are read");
    ChecksumSummary summary;
    // A mismatch wins over everything else. One file that matches beside one that is locked gives
    // None, with a sentence for each.
    if (anyMismatch)
        summary.verdict = Verdict::Mismatch;
    else if (anyMatch && unread.empty())
        summary.verdict = Verdict::Match;
    for (const std::wstring* part : {&differ, &unread, &agree})
        summary.text += (summary.text.empty() || part->empty() ? L"" : L" ") + *part;
    return summary;
}

// Takes the first such claim in the order given and leaves the verdict untouched when there is
// none.
void FindNotUnderstoodLine(const std::vector<DigestClaim>& claims, ChecksumFileVerdict* verdict)
{
    for (const DigestClaim& claim : claims)
        if (claim.notUnderstood && claim.thisFile) {
            // Claims count lines from 0 and the user from 1, which leaves 0 free to mean none.
            verdict->notUnderstoodLine = claim.line + 1;
            verdict->notUnderstoodName = claim.name;
            return;
        }
}

ChecksumSummary ChecksumFilesStillReading()
{
    // The verdict is None because a file not yet read may still turn the result either way.
    return {Verdict::None, L"Still reading the checksum files beside the file\u2026"};
}
