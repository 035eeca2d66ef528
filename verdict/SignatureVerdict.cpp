#include "verdict/SignatureVerdict.h"

#include <cstdio>

namespace {

// Characters that are never shown from a signer's name: they draw nothing, or reorder or
// hide the text around them, and could make one name look like another.
bool IsHiddenCharacter(wchar_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) // C0 and C1 controls, DEL
           || c == 0x00AD                        // soft hyphen
           || c == 0x034F                        // combining grapheme joiner
           || c == 0x061C                        // Arabic letter mark
           || c == 0x115F || c == 0x1160         // Hangul fillers
           || c == 0x180E                        // Mongolian vowel separator
           || (c >= 0x200B && c <= 0x200F)       // zero-width space, joiners, LRM, RLM
           || (c >= 0x202A && c <= 0x202E)       // embeddings and overrides
           || (c >= 0x2060 && c <= 0x206F)       // word joiner, invisible operators, isolates
           || c == 0x3164 || c == 0xFFA0         // Hangul fillers
           || (c >= 0xFE00 && c <= 0xFE0F)       // variation selectors
           || c == 0xFEFF                        // byte order mark
           || (c >= 0xFFF9 && c <= 0xFFFB);      // interlinear annotation
}

bool IsBreakOrBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == 0x0B || c == 0x0C || c == 0x85 ||
           c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// A name for the sentences: the cleaned one, or words that say there is none.
std::wstring ShownName(const std::wstring& signer)
{
    const std::wstring name = CleanSignerName(signer);
    return name.empty() ? L"a certificate without a name" : name;
}

SignatureLine Line(std::wstring text, Verdict verdict = Verdict::None)
{
    return SignatureLine{true, std::move(text), verdict};
}

} // namespace

std::wstring CleanSignerName(const std::wstring& name)
{
    std::wstring clean;
    clean.reserve(name.size() < 4 * kLongestSignerName ? name.size() : 4 * kLongestSignerName);
    bool blank = false;      // a blank is owed before the next character shown
    size_t characters = 0;   // characters kept, a surrogate pair counting as one
    bool cut = false;
    for (size_t i = 0; i < name.size(); ++i) {
        const wchar_t c = name[i];
        if (IsBreakOrBlank(c)) {
            blank = !clean.empty();
            continue;
        }
        if (IsHiddenCharacter(c) || IsLowSurrogate(c))
            continue;
        const bool pair = IsHighSurrogate(c);
        if (pair && (i + 1 >= name.size() || !IsLowSurrogate(name[i + 1])))
            continue; // unpaired
        if (characters + (blank ? 1 : 0) + 1 > kLongestSignerName) {
            cut = true;
            break;
        }
        if (blank) {
            clean += L' ';
            ++characters;
            blank = false;
        }
        clean += c;
        if (pair)
            clean += name[++i];
        ++characters;
    }
    if (cut) {
        // Room for the ellipsis: the last character goes when the name is full, and a blank
        // left before it.
        if (characters >= kLongestSignerName && !clean.empty())
            clean.erase(clean.size() - (clean.size() >= 2 && IsLowSurrogate(clean.back()) ? 2 : 1));
        while (!clean.empty() && clean.back() == L' ')
            clean.pop_back();
        clean += L'\x2026';
    }
    return clean;
}

SignatureLine SignatureBeingChecked()
{
    return Line(L"Checking the signature\x2026");
}

SignatureLine SignatureLineFor(const SignatureCheck& check)
{
    if (check.changed)
        return Line(L"The file changed while its signature was checked: open it again to check it.");
    const std::wstring name = ShownName(check.signer);
    switch (check.result) {
    case ERROR_SUCCESS:
        return Line(L"Signed by " + name + L".", Verdict::Match);
    case TRUST_E_BAD_DIGEST:
        return Line(L"The signature does not match this file: it was changed after it was signed.", Verdict::Mismatch);
    case TRUST_E_EXPLICIT_DISTRUST:
        return Line(L"Signed with a certificate that this computer distrusts; it names " + name + L".",
                    Verdict::Mismatch);
    case CERT_E_UNTRUSTEDROOT:
    case CERT_E_CHAINING:
        return Line(L"Signed with a certificate this computer could not confirm offline; it names " + name + L".");
    case CERT_E_EXPIRED:
        return Line(L"Signed with a certificate that had expired, and without a time stamp; it names " + name + L".");
    case CERT_E_REVOKED:
        return Line(L"Signed with a certificate that its issuer revoked; it names " + name + L".");
    case CERT_E_WRONG_USAGE:
    case TRUST_E_BASIC_CONSTRAINTS:
        return Line(L"Signed with a certificate that is not meant for signing programs; it names " + name + L".");
    case TRUST_E_CERT_SIGNATURE:
        return Line(L"The signature's certificate is damaged; it names " + name + L".");
    case TRUST_E_NO_SIGNER_CERT:
        return Line(L"The signature names no certificate.");
    case TRUST_E_NOSIGNATURE:
        return Line(L"No signature inside the file.");
    case TRUST_E_SUBJECT_FORM_UNKNOWN:
    case TRUST_E_PROVIDER_UNKNOWN:
        return SignatureLine{};
    case CRYPT_E_SECURITY_SETTINGS:
    case TRUST_E_SUBJECT_NOT_TRUSTED:
        return Line(L"This computer's settings do not allow this signature; it names " + name + L".");
    case HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND):
    case HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND):
        return Line(L"The signature could not be checked: this computer's signature checker could not be loaded.");
    default:
        break;
    }
    if (HRESULT_FACILITY(check.result) == FACILITY_WIN32)
        return Line(L"The signature could not be checked: the file could not be read.");
    wchar_t code[16];
    std::swprintf(code, 16, L"0x%08lX", static_cast<unsigned long>(check.result));
    return Line(std::wstring(L"The signature could not be checked (error ") + code + L").");
}

std::wstring SignerFingerprintText(const unsigned char* bytes, size_t count)
{
    if (!bytes || count != 32)
        return std::wstring();
    static const wchar_t kDigits[] = L"0123456789ABCDEF";
    std::wstring text = L"SHA-256 fingerprint of the signer's certificate: ";
    for (size_t i = 0; i < count; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}
