#include "verdict/DigestReader.h"

#include "verdict/LenientReader.h"
#include "verdict/StrictReader.h"
#include "verdict/TextPieces.h"

using namespace TextPieces;

DigestTextReading ReadDigestText(const std::wstring& text, const std::wstring& fileName, ReadingMode mode)
{
    DigestTextReading reading;
    if (mode == ReadingMode::Strict) {
        reading.claims = ReadStrict(text, fileName);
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
    return reading;
}
