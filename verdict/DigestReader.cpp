#include "verdict/DigestReader.h"

#include "verdict/LenientReader.h"
#include "verdict/StrictReader.h"
#include "verdict/TextPieces.h"

using namespace TextPieces;

namespace {

// Which claims are about the file: a text that names it by its own name anywhere is taken by
// that name alone; only a text that does not may name it by its name before the browser marked
// it as a duplicate.
void SettleThisFile(std::vector<DigestClaim>* claims)
{
    bool own = false;
    for (const DigestClaim& claim : *claims)
        own = own || (claim.named && claim.match == NameMatch::Own);
    for (DigestClaim& claim : *claims)
        claim.thisFile = claim.named && (claim.match == NameMatch::Own || (!own && claim.match == NameMatch::Unmarked));
}

} // namespace

DigestTextReading ReadDigestText(const std::wstring& text, const std::wstring& fileName, ReadingMode mode)
{
    DigestTextReading reading;
    if (mode == ReadingMode::Strict) {
        reading.claims = ReadStrict(text, fileName);
        SettleThisFile(&reading.claims);
        return reading;
    }
    const std::wstring whole = Trim(text);
    bool oneWord = true;
    for (wchar_t c : whole)
        oneWord = oneWord && !IsCopyBlank(c);
    // A digest cut short is no digest, whatever its length with the dots.
    if (oneWord && !HoldsDigestCutShort(whole))
        reading.oneWord = whole;
    reading.claims = ReadLenient(whole, fileName, &reading.overwhelmed);
    SettleThisFile(&reading.claims);
    return reading;
}
