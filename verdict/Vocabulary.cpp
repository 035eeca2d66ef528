#include "verdict/Vocabulary.h"

#include "verdict/TextPieces.h"

using namespace TextPieces;

namespace {

// A name of an algorithm we do not know by its form: letters (digits may follow them), then
// an optional '-', '_' or '/' and a digest size in bits ("SHA512_256", "GOST12-256",
// "HAS-160").
bool LooksLikeUnknownAlgorithm(const std::wstring& word)
{
    if (word.empty() || !IsAsciiLetter(word[0]))
        return false;
    for (const wchar_t* bits : {L"128", L"160", L"224", L"256", L"384", L"512"}) {
        if (!EndsWith(word, bits))
            continue;
        for (size_t i = 0; i + 3 < word.size(); ++i)
            if (!IsLabelCharacter(word[i]))
                return false;
        return true;
    }
    return false;
}

} // namespace

DigestLabel ClassifyLabel(const std::wstring& word)
{
    DigestLabel label;
    if (word.empty() || word.size() > 24 || IsHexText(word))
        return label; // a digest, or a word of hexadecimal letters ("add", "bad"), names nothing
    std::wstring name;
    for (wchar_t c : word) {
        if (c == L'-' || c == L'_')
            continue;
        name += LowerAscii(c);
    }
    bool tool = false; // "...sum" or "...sums": some tool's output
    // "checksum" and "checksums" are words of their own.
    if (name == L"checksums") {
        name.pop_back();
    } else if (EndsWith(name, L"sums")) {
        name.resize(name.size() - 4);
        tool = true;
    } else if (EndsWith(name, L"sum") && name != L"checksum") {
        name.resize(name.size() - 3);
        tool = true;
    }
    for (const OurLabel& ours : kOurLabels)
        if (name == ours.name) {
            label.kind = DigestLabelKind::Ours;
            label.digest = ours.digest;
            return label;
        }
    for (const wchar_t* generic : kGenericLabels)
        if (name == generic) {
            label.kind = tool ? DigestLabelKind::Other : DigestLabelKind::Generic;
            return label;
        }
    for (const OtherAlgorithm& other : kOtherAlgorithms)
        if (name == other.name) {
            label.kind = DigestLabelKind::Other;
            label.otherLength = other.length;
            return label;
        }
    if ((tool && !name.empty() && IsAsciiLetter(name[0])) || LooksLikeUnknownAlgorithm(word))
        label.kind = DigestLabelKind::Other;
    return label;
}

size_t ChecksumDigestOfLength(size_t length)
{
    for (size_t d = 0; d < kChecksumDigestCount; ++d)
        if (static_cast<size_t>(MFC::Cryptography::kDigestAlgorithms[d].textLength) == length)
            return d;
    return kNoChecksumDigest;
}
