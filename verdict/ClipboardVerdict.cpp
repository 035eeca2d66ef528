#include "verdict/ClipboardVerdict.h"

#include <vector>

#include "crypto/DigestAlgorithms.h"
#include "framework/String.h"
#include "verdict/DigestReader.h"
#include "verdict/TextPieces.h"
#include "verdict/Verdict.h"

namespace {

using namespace MFC::Cryptography;
using TextPieces::LowerAscii;

size_t TextLength(size_t digest)
{
    return static_cast<size_t>(kDigestAlgorithms[digest].textLength);
}

// What a claim is a digest of, for a digest of ours: it is of it (and may differ), it may be
// of it but also of another algorithm that the text names (it can only match), or it is not.
enum class Applies { No, Yes, MatchOnly };

Applies AppliesTo(const DigestClaim& claim, size_t digest)
{
    if (claim.prose || claim.hex.size() != TextLength(digest))
        return Applies::No;
    if (claim.label.kind == DigestLabelKind::Ours)
        return claim.label.digest == digest ? Applies::Yes : Applies::No;
    if (claim.label.kind == DigestLabelKind::Other)
        return Applies::No;
    // No label of its own, or a generic one: the heading's algorithm of its length.
    bool ours = false, otherOfLength = false, otherOfAnyLength = false;
    for (const DigestLabel& a : claim.heading) {
        if (a.kind == DigestLabelKind::Ours && TextLength(a.digest) == claim.hex.size())
            ours = ours || a.digest == digest;
        else if (a.kind == DigestLabelKind::Other && a.otherLength == claim.hex.size())
            otherOfLength = true;
        else if (a.kind == DigestLabelKind::Other && a.otherLength == 0)
            otherOfAnyLength = true;
    }
    if (ours)
        return otherOfLength ? Applies::MatchOnly : Applies::Yes;
    if (otherOfLength || otherOfAnyLength)
        return Applies::No;
    return Applies::Yes;
}

// What tells a claim from others of the same file: its folder and its qualifier.
std::wstring VariantKey(const DigestClaim& claim)
{
    std::wstring key;
    for (wchar_t c : claim.folder)
        key += LowerAscii(c);
    key += L'|';
    for (wchar_t c : claim.qualifier)
        key += LowerAscii(c);
    return key;
}

// How a variant is named on screen: "win-arm64/tool.exe", "(Windows ARM64)".
std::wstring VariantText(const DigestClaim& claim)
{
    std::wstring text;
    if (claim.named && claim.inFolder)
        text = claim.name;
    if (!claim.qualifier.empty())
        text += (text.empty() ? L"(" : L" (") + claim.qualifier + L")";
    return text;
}

struct Decision {
    Verdict verdict = Verdict::None;
    std::wstring variant;
};

// The verdict of claims about one digest: a match when one equals it, unless a claim that
// differs is not told apart from it (where variantsOnlyWhenApart).
Decision Decide(const std::vector<const DigestClaim*>& claims, const std::wstring& digest, bool variantsOnlyWhenApart)
{
    Decision decision;
    std::vector<const DigestClaim*> same, differ;
    for (const DigestClaim* claim : claims)
        (SameDigestText(claim->hex, digest) ? same : differ).push_back(claim);
    if (same.empty()) {
        decision.verdict = Verdict::Mismatch;
        return decision;
    }
    decision.verdict = Verdict::Match;
    if (differ.empty())
        return decision;
    for (const DigestClaim* match : same) {
        bool apart = true;
        const std::wstring key = VariantKey(*match);
        for (const DigestClaim* other : differ)
            apart = apart && VariantKey(*other) != key;
        if (apart) {
            decision.variant = VariantText(*match);
            return decision;
        }
    }
    if (variantsOnlyWhenApart)
        decision.verdict = Verdict::Mismatch;
    return decision;
}

// A name from the text as the dialog shows it: no control or invisible characters, and at
// most kShownNameLength characters.
constexpr size_t kShownNameLength = 80;
std::wstring ShownName(const std::wstring& name)
{
    std::wstring shown;
    for (wchar_t c : name)
        if (c >= 0x20 && !(c >= 0x7F && c < 0xA0) && !IsInvisibleMark(c))
            shown += c;
    if (shown.size() > kShownNameLength) {
        shown.resize(kShownNameLength - 1);
        // Never half a surrogate pair.
        if (!shown.empty() && shown.back() >= 0xD800 && shown.back() <= 0xDBFF)
            shown.pop_back();
        shown += L'\x2026';
    }
    return shown;
}

} // namespace

ClipboardJudgement JudgeClipboard(const std::wstring& text, const std::wstring& fileName,
                                  const ComputedDigests& digests)
{
    ClipboardJudgement judgement;
    judgement.verdicts.fill(Verdict::None);
    if (text.size() > kLongestClipboardText)
        return judgement;
    const DigestTextReading reading = ReadDigestText(text, fileName, ReadingMode::Lenient);
    // A text with more digests on one line than any listing gives no verdict: none from its
    // first digests either.
    if (reading.overwhelmed)
        return judgement;

    // 1. One word of a digest's length: equal or not, whatever it holds.
    for (size_t d = 0; d < kChecksumDigestCount; ++d) {
        const int length = kDigestAlgorithms[d].textLength;
        if (!reading.oneWord.empty() && reading.oneWord.size() == static_cast<size_t>(length)) {
            judgement.verdicts[d] = ChooseVerdict(CString(reading.oneWord), CString(digests[d]), length);
            return judgement;
        }
    }

    const std::vector<DigestClaim>& claims = reading.claims;
    for (size_t d = 0; d < kChecksumDigestCount; ++d) {
        const std::wstring& digest = digests[d];
        if (digest.empty())
            continue;
        std::vector<const DigestClaim*> named, unnamed;
        for (const DigestClaim& claim : claims) {
            const Applies applies = AppliesTo(claim, d);
            if (applies == Applies::No || (applies == Applies::MatchOnly && !SameDigestText(claim.hex, digest)))
                continue;
            if (!claim.named)
                unnamed.push_back(&claim);
            else if (claim.thisFile)
                named.push_back(&claim);
        }
        // 2. The claims about this file; 3. those about no file.
        if (!named.empty() || !unnamed.empty()) {
            const Decision decision = named.empty() ? Decide(unnamed, digest, false) : Decide(named, digest, true);
            judgement.verdicts[d] = decision.verdict;
            if (decision.verdict == Verdict::Match)
                judgement.matchedVariant[d] = decision.variant;
            continue;
        }
        // 4. The digest anywhere: beside another file's name it says nothing of this one.
        bool found = false;
        for (const DigestClaim& claim : claims) {
            if (!SameDigestText(claim.hex, digest))
                continue;
            if (claim.named && !claim.thisFile) {
                judgement.listedFor[d] = claim.name;
                break;
            }
            found = true;
        }
        if (judgement.listedFor[d].empty() && found)
            judgement.verdicts[d] = Verdict::Match;
    }
    return judgement;
}

ChecksumVerdicts ChooseClipboardVerdicts(const std::wstring& text, const std::wstring& fileName,
                                         const ComputedDigests& digests)
{
    return JudgeClipboard(text, fileName, digests).verdicts;
}

std::wstring ClipboardNoteText(const ClipboardJudgement& judgement)
{
    std::wstring note;
    for (size_t d = 0; d < kChecksumDigestCount; ++d) {
        const std::wstring name = kDigestAlgorithms[d].name;
        std::wstring sentence;
        if (judgement.verdicts[d] == Verdict::Match && !judgement.matchedVariant[d].empty())
            sentence = name + L" matches " + ShownName(judgement.matchedVariant[d]) + L".";
        else if (judgement.verdicts[d] == Verdict::None && !judgement.listedFor[d].empty())
            sentence = L"The clipboard lists this " + name + L" for " + ShownName(judgement.listedFor[d]) + L".";
        if (!sentence.empty())
            note += (note.empty() ? L"" : L" ") + sentence;
    }
    return note;
}
