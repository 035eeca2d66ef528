// The signature line: every answer of the system mapped to its text, colour and mark, and the
// signer's name made safe to show.
#include <gtest/gtest.h>

#include <string>

#include "verdict/SignatureVerdict.h"

namespace {

// A row holds the two inputs, result and signer, followed by the three parts of the line expected
// from them. The changed flag has no column, so every row runs with the value a new SignatureCheck
// has.
struct LineCase {
    LONG result;
    const wchar_t* signer;
    bool shown;
    // Compared whole, punctuation included; it is empty in the rows where shown is false.
    const wchar_t* text;
    Verdict verdict;
};

// Only ERROR_SUCCESS expects Match, and only TRUST_E_BAD_DIGEST and TRUST_E_EXPLICIT_DISTRUST
// expect Mismatch; the other codes stay at None, even where a signer is named. Two codes hide the
// line, while TRUST_E_NOSIGNATURE still shows one. The bad digest row has a signer that its text
// must leave out. 0x800B010F expects the general sentence with the number in hexadecimal, and
// needs the cast because the literal is too large for a LONG.
const LineCase kLineCases[] = {
    {ERROR_SUCCESS, L"Quillfen Tools Ltd", true, L"Signed by Quillfen Tools Ltd.", Verdict::Match},
    {TRUST_E_BAD_DIGEST, L"Quillfen Tools Ltd", true,
     L"The signature does not match this file: it was changed after it was signed.", Verdict::Mismatch},
    {TRUST_E_EXPLICIT_DISTRUST, L"Bad Actor", true,
     L"Signed with a certificate that this computer distrusts; it names Bad Actor.", Verdict::Mismatch},
    {CERT_E_UNTRUSTEDROOT, L"Home Made", true,
     L"Signed with a certificate this computer could not confirm offline; it names Home Made.", Verdict::None},
    {CERT_E_CHAINING, L"Home Made", true,
     L"Signed with a certificate this computer could not confirm offline; it names Home Made.", Verdict::None},
    {CERT_E_EXPIRED, L"Old Signer", true,
     L"Signed with a certificate that had expired, and without a time stamp; it names Old Signer.", Verdict::None},
    {CERT_E_REVOKED, L"Lost Key Inc", true, L"Signed with a certificate that its issuer revoked; it names Lost Key Inc.",
     Verdict::None},
    {CERT_E_WRONG_USAGE, L"Web Server", true,
     L"Signed with a certificate that is not meant for signing programs; it names Web Server.", Verdict::None},
    {TRUST_E_CERT_SIGNATURE, L"Broken", true, L"The signature's certificate is damaged; it names Broken.",
     Verdict::None},
    {TRUST_E_NO_SIGNER_CERT, L"", true, L"The signature names no certificate.", Verdict::None},
    {TRUST_E_NOSIGNATURE, L"", true, L"No signature inside the file.", Verdict::None},
    {TRUST_E_SUBJECT_FORM_UNKNOWN, L"", false, L"", Verdict::None},
    {TRUST_E_PROVIDER_UNKNOWN, L"", false, L"", Verdict::None},
    {HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND), L"", true,
     L"The signature could not be checked: this computer's signature checker could not be loaded.", Verdict::None},
    {HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION), L"", true,
     L"The signature could not be checked: the file could not be read.", Verdict::None},
    {static_cast<LONG>(0x800B010F), L"", true, L"The signature could not be checked (error 0x800B010F).",
     Verdict::None},
    // A signer's name without a character to show.
    {ERROR_SUCCESS, L"\u202E\u200B ", true, L"Signed by a certificate without a name.", Verdict::Match},
};

TEST(SignatureLine, EachAnswerHasItsTextColourAndMark)
{
    for (const LineCase& c : kLineCases) {
        SignatureCheck check;
        check.result = c.result;
        check.signer = c.signer;
        const SignatureLine line = SignatureLineFor(check);
        // Rows carry no label, so a failure is traced by its code. Both ERROR_SUCCESS rows trace
        // as 0x0; the texts in the failure message tell them apart.
        SCOPED_TRACE(testing::Message() << std::hex << "0x" << static_cast<unsigned long>(c.result));
        EXPECT_EQ(line.shown, c.shown);
        EXPECT_EQ(line.text, c.text);
        EXPECT_EQ(line.verdict, c.verdict);
    }
}

// The three results would give Match, Mismatch and None by themselves. With changed set they must
// all give the same line, so the flag has to take precedence over the result.
TEST(SignatureLine, AChangedFileOutweighsEveryAnswer)
{
    // A braced list in a range-based for needs a single element type, which the casts ensure.
    for (LONG result : {static_cast<LONG>(ERROR_SUCCESS), static_cast<LONG>(TRUST_E_BAD_DIGEST),
                        static_cast<LONG>(TRUST_E_NOSIGNATURE)}) {
        SignatureCheck check;
        check.result = result;
        // A name is present in all three rounds, yet the expected text leaves it out.
        check.signer = L"Quillfen Tools Ltd";
        check.changed = true;
        const SignatureLine line = SignatureLineFor(check);
        EXPECT_TRUE(line.shown);
        EXPECT_EQ(line.text, L"The file changed while its signature was checked: open it again to check it.");
        EXPECT_EQ(line.verdict, Verdict::None) << "no verdict on bytes that are no longer there";
    }
}

// The interim line is built without a SignatureCheck. It must be visible and still carry None, so
// that no colour suggests an outcome before there is one.
TEST(SignatureLine, WhileChecking)
{
    const SignatureLine line = SignatureBeingChecked();
    EXPECT_TRUE(line.shown);
    EXPECT_EQ(line.text, L"Checking the signature\u2026");
    EXPECT_EQ(line.verdict, Verdict::None);
}

TEST(SignerName, HiddenAndReorderingCharactersGo)
{
    // Some literals are split in two because a \x escape takes in every hexadecimal digit after
    // it: unsplit, \x01 would swallow the "fe" of "fen". Only the control character itself is
    // dropped, not the sequence it starts, so ESC followed by "[31m" leaves "[31m" in the name.
    const struct {
        const wchar_t* name;
        const wchar_t* shown;
    } cases[] = {
        {L"Quillfen Tools Ltd", L"Quillfen Tools Ltd"},
        // A right-to-left override that would show "Ltd exe.sloT" reversed, and its isolates.
        {L"Quillfen \u202Eexe.slooT\u202C Ltd", L"Quillfen exe.slooT Ltd"},
        {L"\u2066Quill\u2069fen\u2067\u2068", L"Quillfen"},
        {L"Q\u200Bu\u200Ci\u200Dl\u200El\u200Ff\u061Cen\uFEFF", L"Quillfen"},
        // Controls, C0 and C1, and DEL.
        {L"Quill\x01" L"fen\x1B[31m\x7F\x85\x9B", L"Quillfen[31m"},
        // Breaks and runs of blanks are one blank; none at the ends.
        {L"  Quillfen\r\nTools\t\t Ltd\u2028 ", L"Quillfen Tools Ltd"},
        {L"Quillfen\u00A0\u3000Ltd", L"Quillfen Ltd"},
        // Letters of any script stay, a pair of surrogates whole; a lone surrogate goes.
        {L"\u041A\u0432\u0438\u043B\u043B\u0444\u0435\u043D \u6E05 \U0001F600", L"\u041A\u0432\u0438\u043B\u043B\u0444\u0435\u043D \u6E05 \U0001F600"},
        {L"Quill\xD800" L"fen\xDC00", L"Quillfen"},
        {L"", L""},
    };
    // PrintToString writes unprintable characters as escapes, so a failure message shows which
    // hidden character the input had.
    for (const auto& c : cases)
        EXPECT_EQ(CleanSignerName(c.name), c.shown) << "for " << testing::PrintToString(std::wstring(c.name));
}

// The limit is 64 characters with the ellipsis counted in: 64 pass unchanged, while 1,000 become
// 63 and the ellipsis.
TEST(SignerName, ALongNameIsCutWithAnEllipsis)
{
    const std::wstring sixtyFour(64, L'W');
    EXPECT_EQ(CleanSignerName(sixtyFour), sixtyFour);

    const std::wstring thousand(1000, L'W');
    const std::wstring cut = CleanSignerName(thousand);
    EXPECT_EQ(cut, std::wstring(63, L'W') + L"\u2026");

    // Never inside a pair of surrogates: 1,000 emoji give 63 whole ones and the ellipsis.
    std::wstring emoji;
    // With the 16-bit wchar_t of Windows each emoji takes two units, so the text has 2,000. The
    // expected result has 63 * 2 + 1 = 127 units, which shows that the limit counts characters and
    // not units.
    for (int i = 0; i < 1000; ++i)
        emoji += L"\U0001F600";
    std::wstring expected;
    for (int i = 0; i < 63; ++i)
        expected += L"\U0001F600";
    EXPECT_EQ(CleanSignerName(emoji), expected + L"\u2026");

    // The line with a name of 1,000 characters, with controls between: the name shown is cut.
    SignatureCheck check;
    // Only the signer is set, so the Match expected below also relies on a new SignatureCheck
    // having a result of success. The override in front and the line break at the end must vanish
    // without using up any of the 64 places.
    check.signer = L"\u202E" + thousand + L"\r\n";
    const SignatureLine line = SignatureLineFor(check);
    // The sentence's own full stop follows the ellipsis.
    EXPECT_EQ(line.text, L"Signed by " + std::wstring(63, L'W') + L"\u2026.");
    EXPECT_EQ(line.verdict, Verdict::Match);

    // A blank where the cut falls goes too.
    EXPECT_EQ(CleanSignerName(std::wstring(63, L'a') + L" bcd"), std::wstring(63, L'a') + L"\u2026");
}

// The fingerprint is written as uppercase digits without separators, and only for a digest of
// exactly 32 bytes; another length or a null pointer gives an empty text.
TEST(SignerName, FingerprintText)
{
    unsigned char bytes[32];
    // The values run 0x01, 0x09, 0x11 up to 31 * 8 + 1 = 0xF9. All differ, so a swapped or skipped
    // byte would show, and the first two need their leading zero.
    for (int i = 0; i < 32; ++i)
        bytes[i] = static_cast<unsigned char>(i * 8 + 1);
    EXPECT_EQ(SignerFingerprintText(bytes, 32),
              L"SHA-256 fingerprint of the signer's certificate: "
              L"0109111921293139414951596169717981899199A1A9B1B9C1C9D1D9E1E9F1F9");
    EXPECT_EQ(SignerFingerprintText(bytes, 20), L"");
    EXPECT_EQ(SignerFingerprintText(nullptr, 32), L"");
}

} // namespace
