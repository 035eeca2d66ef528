#pragma once
// What the line about a file's Authenticode signature says: its text, colour and mark, from
// the system's answer on the signature. Pure decisions over the answer and the signer's name.
#include <windows.h>

#include <string>

#include "verdict/Verdict.h"

// The most characters of a signer's name that a line shows. A certificate's common name has
// at most 64 characters; a longer name is cut and ends in an ellipsis.
constexpr size_t kLongestSignerName = 64;

// The name a signer chose, made safe to show in a line: control characters, the characters
// that reorder or hide text (bidirectional embeddings, overrides and isolates, directional
// marks, zero-width characters, byte order marks) and unpaired surrogates are taken out; any
// run of white space or line breaks becomes one blank; blanks at either end go. A longer
// name is cut to kLongestSignerName characters (never inside a surrogate pair) with "…".
std::wstring CleanSignerName(const std::wstring& name);

// The system's answer on the signature of a file, as the check found it.
struct SignatureCheck {
    // WinVerifyTrust's result (ERROR_SUCCESS when the signature holds), or the Win32 error,
    // as an HRESULT, of a check that could not be made.
    LONG result = ERROR_SUCCESS;
    // The first signer's name as its certificate gives it (not yet cleaned); empty when the
    // signature names none or there is no signature.
    std::wstring signer;
    // The file's size, last write time or identity differed after the check from before it.
    bool changed = false;
};

// The line about a signature; no line at all (shown false) for a file of a type that
// carries no signature the system can check.
struct SignatureLine {
    bool shown = false;
    std::wstring text;
    Verdict verdict = Verdict::None; // Match: green with a check; Mismatch: red with a cross
};
SignatureLine SignatureLineFor(const SignatureCheck& check);

// The line while the check runs.
SignatureLine SignatureBeingChecked();

// The SHA-256 fingerprint of the signer's certificate as the line's description tells it:
// "SHA-256 fingerprint of the signer's certificate: " and 64 uppercase hex digits. Empty for a
// fingerprint of another length.
std::wstring SignerFingerprintText(const unsigned char* bytes, size_t count);
