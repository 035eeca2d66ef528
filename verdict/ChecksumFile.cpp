#include "verdict/ChecksumFile.h"

#include <windows.h>

#include <initializer_list>

#include "crypto/DigestAlgorithms.h"

namespace {

using namespace MFC::Cryptography;

static_assert(kChecksumDigestCount == 3, "a tag and an extension for each digest below");

struct ChecksumDigestInfo {
    const wchar_t* tag;       // the word before the name in the BSD form
    const wchar_t* extension; // of <file>.<alg>
};

constexpr ChecksumDigestInfo kDigests[kChecksumDigestCount] = {
    {L"MD5", L".md5"},
    {L"SHA1", L".sha1"},
    {L"SHA256", L".sha256"},
};

// Hexadecimal characters of the digest's text.
size_t TextLength(size_t digest)
{
    return static_cast<size_t>(kDigestAlgorithms[digest].textLength);
}

wchar_t HexUpper(wchar_t c)
{
    return c >= L'a' && c <= L'f' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

// A character no text file holds: a control character other than tab and the line ends.
bool IsBinary(unsigned c)
{
    return c < 0x20 && c != L'\t' && c != L'\n' && c != L'\r';
}

// Strict UTF-8: no overlong forms, no surrogates, nothing beyond U+10FFFF.
bool DecodeUtf8(const unsigned char* p, size_t size, std::wstring* out)
{
    out->reserve(size);
    size_t i = 0;
    while (i < size) {
        const unsigned b = p[i];
        if (b < 0x80) {
            out->push_back(static_cast<wchar_t>(b));
            ++i;
            continue;
        }
        size_t extra;
        unsigned code, lowest;
        if ((b & 0xE0) == 0xC0) {
            extra = 1, code = b & 0x1F, lowest = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, code = b & 0x0F, lowest = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, code = b & 0x07, lowest = 0x10000;
        } else {
            return false;
        }
        if (size - i <= extra)
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            const unsigned c = p[i + k];
            if ((c & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (c & 0x3F);
        }
        if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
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
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

bool StartsWith(const std::wstring& text, size_t at, const wchar_t* prefix)
{
    return text.compare(at, std::wstring::traits_type::length(prefix), prefix) == 0;
}

// The name of a listing as the file's own name, or empty when it names no file of this
// folder: empty, or with a folder or drive in it (':' also names an alternate stream).
std::wstring PlainName(std::wstring name)
{
    if (StartsWith(name, 0, L"./"))
        name.erase(0, 2);
    if (name.find_first_of(L"/\\:") != std::wstring::npos)
        return std::wstring();
    return name;
}

struct Listing {
    size_t digest = kNoChecksumDigest;
    std::wstring hex;
    std::wstring name;
    bool bare = false;
};

// One line, without its line end, as a listing; digest kNoChecksumDigest when it is none.
Listing ParseLine(const std::wstring& text, size_t begin, size_t end)
{
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    // Two files joined each bring their byte-order mark, which then starts a line.
    while (begin < end && (text[begin] == 0xFEFF || IsBlank(text[begin])))
        ++begin;
    const std::wstring line = text.substr(begin, end - begin);
    Listing listing;
    // Blank lines and comments list nothing. A line that begins with a backslash names its
    // file with escapes, which only a name with a backslash or a line break needs: no name
    // of a file beside this one.
    if (line.empty() || line[0] == L'#' || line[0] == L'\\')
        return listing;

    // MD5 (name) = hex.
    TaggedLine tagged;
    if (SplitTaggedLine(line, false, &tagged)) {
        for (size_t d = 0; d < kChecksumDigestCount; ++d) {
            if (tagged.tag != kDigests[d].tag)
                continue;
            if (tagged.hex.size() != TextLength(d) || !IsHexText(tagged.hex))
                return listing;
            listing.name = PlainName(tagged.name);
            if (!listing.name.empty()) {
                listing.digest = d;
                listing.hex = tagged.hex;
            }
            return listing;
        }
    }

    // A bare hex, hex  name, or hex *name.
    if (IsHexText(line)) {
        listing.digest = ChecksumDigestOfLength(line.size());
        listing.hex = line;
        listing.bare = true;
        return listing;
    }
    std::wstring hex, name;
    if (!SplitGnuLine(line, false, &hex, &name))
        return listing;
    const size_t digest = ChecksumDigestOfLength(hex.size());
    listing.name = PlainName(name);
    if (digest != kNoChecksumDigest && !listing.name.empty()) {
        listing.digest = digest;
        listing.hex = hex;
    }
    return listing;
}

// The fault in a few words, after "could not be read: ".
const wchar_t* FaultText(ChecksumFileFault fault)
{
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
        break;
    }
    return L"read error";
}

// "A", "A and B", "A, B and C".
std::wstring JoinDigestNames(const std::vector<size_t>& digests)
{
    std::wstring joined;
    for (size_t i = 0; i < digests.size(); ++i) {
        if (i > 0)
            joined += i + 1 == digests.size() ? L" and " : L", ";
        joined += kDigestAlgorithms[digests[i]].name;
    }
    return joined;
}

} // namespace

bool IsHexDigit(wchar_t c)
{
    return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
}

bool IsHexText(const std::wstring& text)
{
    for (wchar_t c : text)
        if (!IsHexDigit(c))
            return false;
    return !text.empty();
}

bool SameDigestText(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (HexUpper(a[i]) != HexUpper(b[i]))
            return false;
    return true;
}

size_t ChecksumDigestOfLength(size_t length)
{
    for (size_t d = 0; d < kChecksumDigestCount; ++d)
        if (TextLength(d) == length)
            return d;
    return kNoChecksumDigest;
}

bool SplitTaggedLine(const std::wstring& line, bool openSslForm, TaggedLine* parts)
{
    // The tag is one word; the name runs to the last ") = " (or ")= "), as it may hold one itself.
    const size_t open = line.find(L'(');
    if (open == std::wstring::npos)
        return false;
    size_t tagEnd = open;
    if (tagEnd > 0 && line[tagEnd - 1] == L' ')
        --tagEnd;
    else if (!openSslForm)
        return false;
    if (tagEnd == 0 || line.find_first_of(L" \t", 0) < tagEnd)
        return false;
    size_t close = line.rfind(L") = ");
    size_t hexAt = close + 4;
    if (openSslForm) {
        const size_t tight = line.rfind(L")= ");
        if (tight != std::wstring::npos && (close == std::wstring::npos || tight > close)) {
            close = tight;
            hexAt = close + 3;
        }
    }
    if (close == std::wstring::npos || close <= open)
        return false;
    parts->tag = line.substr(0, tagEnd);
    parts->name = line.substr(open + 1, close - open - 1);
    parts->hex = line.substr(hexAt);
    return true;
}

bool SplitGnuLine(const std::wstring& line, bool oneBlank, std::wstring* hex, std::wstring* name)
{
    size_t hexEnd = 0;
    while (hexEnd < line.size() && IsHexDigit(line[hexEnd]))
        ++hexEnd;
    if (hexEnd == 0 || hexEnd == line.size())
        return false;
    size_t nameAt;
    if (line[hexEnd] == L' ' && hexEnd + 1 < line.size() && (line[hexEnd + 1] == L' ' || line[hexEnd + 1] == L'*')) {
        nameAt = hexEnd + 2;
    } else if (oneBlank) {
        // Pages collapse the two blanks into one, or show them as no-break spaces.
        auto blank = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\x00A0'; };
        nameAt = hexEnd;
        while (nameAt < line.size() && nameAt < hexEnd + 2 && blank(line[nameAt]))
            ++nameAt;
        if (nameAt == hexEnd)
            return false;
        if (nameAt < line.size() && line[nameAt] == L'*')
            ++nameAt;
    } else {
        return false;
    }
    if (nameAt >= line.size())
        return false;
    *hex = line.substr(0, hexEnd);
    *name = line.substr(nameAt);
    return true;
}

const wchar_t* ChecksumDigestName(size_t digest)
{
    return digest < kChecksumDigestCount ? kDigestAlgorithms[digest].name : L"";
}

const wchar_t* ChecksumFileExtension(size_t digest)
{
    return digest < kChecksumDigestCount ? kDigests[digest].extension : L"";
}

std::vector<ChecksumFileCandidate> ChecksumFileCandidates(const std::wstring& fileName)
{
    std::vector<ChecksumFileCandidate> candidates;
    for (size_t d : {kChecksumSHA256, kChecksumSHA1, kChecksumMD5})
        candidates.push_back({fileName + kDigests[d].extension, d});
    for (const wchar_t* sums : {L"SHA256SUMS", L"SHA1SUMS", L"MD5SUMS"}) {
        candidates.push_back({sums, kNoChecksumDigest});
        candidates.push_back({std::wstring(sums) + L".txt", kNoChecksumDigest});
    }
    for (const wchar_t* sum : {L"sha256sum.txt", L"sha1sum.txt", L"md5sum.txt"})
        candidates.push_back({sum, kNoChecksumDigest});
    return candidates;
}

bool DecodeChecksumText(const void* bytes, size_t size, std::wstring* text, ChecksumFileFault* fault)
{
    ChecksumFileFault ignored;
    ChecksumFileFault& why = fault ? *fault : ignored;
    why = ChecksumFileFault::None;
    text->clear();
    if (size > kLargestChecksumFile) {
        why = ChecksumFileFault::TooLarge;
        return false;
    }
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    std::wstring decoded;
    bool ok;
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

bool SameFileName(const std::wstring& a, const std::wstring& b)
{
    if (a.size() > 0x7FFFFFFF || b.size() > 0x7FFFFFFF)
        return false;
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                  TRUE) == CSTR_EQUAL;
}

ChecksumVerdicts ChecksumTextVerdicts(const std::wstring& text, const std::wstring& fileName, size_t bareDigest,
                                      const ComputedDigests& digests)
{
    ChecksumVerdicts verdicts;
    verdicts.fill(Verdict::None);
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find(L'\n', begin);
        const size_t next = end == std::wstring::npos ? text.size() : end + 1;
        if (end == std::wstring::npos)
            end = text.size();
        if (end > begin && text[end - 1] == L'\r')
            --end;
        const Listing listing = ParseLine(text, begin, end);
        begin = next;
        if (listing.digest == kNoChecksumDigest || digests[listing.digest].empty())
            continue;
        if (listing.bare ? listing.digest != bareDigest : !SameFileName(listing.name, fileName))
            continue;
        Verdict& verdict = verdicts[listing.digest];
        // Listed twice, the file matches only if both listings do.
        if (!SameDigestText(listing.hex, digests[listing.digest]))
            verdict = Verdict::Mismatch;
        else if (verdict == Verdict::None)
            verdict = Verdict::Match;
    }
    return verdicts;
}

ChecksumVerdicts ChecksumFileVerdicts(const void* bytes, size_t size, const std::wstring& fileName,
                                      size_t bareDigest, const ComputedDigests& digests, ChecksumFileFault* fault)
{
    std::wstring text;
    if (!DecodeChecksumText(bytes, size, &text, fault)) {
        ChecksumVerdicts none;
        none.fill(Verdict::None);
        return none;
    }
    return ChecksumTextVerdicts(text, fileName, bareDigest, digests);
}

ChecksumSummary SummarizeChecksumFiles(const std::vector<ChecksumFileVerdict>& files)
{
    std::wstring differ, unread, agree;
    bool anyMatch = false, anyMismatch = false;
    for (const ChecksumFileVerdict& file : files) {
        if (file.fault != ChecksumFileFault::None) {
            unread += (unread.empty() ? L"" : L" ") + file.name + L" could not be read: " + FaultText(file.fault) + L".";
            continue;
        }
        std::vector<size_t> matched, mismatched;
        for (size_t d = 0; d < kChecksumDigestCount; ++d) {
            if (file.verdicts[d] == Verdict::Match)
                matched.push_back(d);
            else if (file.verdicts[d] == Verdict::Mismatch)
                mismatched.push_back(d);
        }
        const std::wstring match =
            matched.empty() ? std::wstring() : JoinDigestNames(matched) + (matched.size() == 1 ? L" matches" : L" match");
        if (!mismatched.empty()) {
            anyMismatch = true;
            differ += (differ.empty() ? L"" : L" ") + file.name + L" lists a different " + JoinDigestNames(mismatched) +
                      (match.empty() ? L"" : L"; " + match) + L".";
        } else if (!matched.empty()) {
            anyMatch = true;
            agree += (agree.empty() ? L"" : L" ") + file.name + L" lists this file: " + match + L".";
        }
    }
    ChecksumSummary summary;
    if (anyMismatch)
        summary.verdict = Verdict::Mismatch;
    else if (anyMatch && unread.empty())
        summary.verdict = Verdict::Match;
    for (const std::wstring* part : {&differ, &unread, &agree})
        summary.text += (summary.text.empty() || part->empty() ? L"" : L" ") + *part;
    return summary;
}

ChecksumSummary ChecksumFilesStillReading()
{
    return {Verdict::None, L"Still reading the checksum files beside the file\u2026"};
}
