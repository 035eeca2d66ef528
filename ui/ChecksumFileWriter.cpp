/*
 * Turns a digest's text and a file's path into one checksum line, stores it, and words a failure
 * for the user. SaveChecksumFile gives ChecksumFileLine the last part of the path and calls
 * WriteFileWhole only when the line was made, so a refused name or digest leaves the target
 * untouched. Both return one DWORD that carries system codes and the program's own, which
 * ChecksumFileFailureText tells apart.
 */
#include "ui/ChecksumFileWriter.h"

#include "crypto/DigestAlgorithms.h"
#include "ui/HashReport.h"
#include "ui/WholeFileWrite.h"
#include "verdict/ChecksumFile.h"
#include "verdict/PathFunctions.h"

namespace {

// The digest text in lowercase; empty when it is no hexadecimal text of the digest's length.
std::string LowercaseDigest(size_t digest, const std::wstring& text)
{
    // The index is tested first, since the right-hand side reads that row of the table.
    if (digest >= MFC::Cryptography::kDigestCount ||
        text.size() != static_cast<size_t>(MFC::Cryptography::kDigestAlgorithms[digest].textLength))
        return std::string();
    std::string hex;
    for (wchar_t c : text) {
        if (c >= L'A' && c <= L'F')
            c = static_cast<wchar_t>(c - L'A' + L'a');
        // Tested after the folding above, so 'A' passes as 'a'; what is kept is ASCII, and the
        // cast to char loses nothing.
        if (!((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f')))
            return std::string();
        hex += static_cast<char>(c);
    }
    return hex;
}

} // namespace

DWORD ChecksumFileLine(size_t digest, const std::wstring& digestText, const std::wstring& fileName,
                       std::string* line)
{
    line->clear();
    // GNU's checkers would read such a name escaped; nothing else reads that form.
    if (fileName.find_first_of(L"\r\n") != std::wstring::npos)
        return kChecksumNameHasLineBreak;
    const std::string hex = LowercaseDigest(digest, digestText);
    if (hex.empty())
        return kChecksumDigestMissing;
    // A UTF-16 code unit takes at most three bytes of UTF-8.
    std::string name(fileName.size() * 3, '\0');
    if (!fileName.empty()) {
        const int bytes = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, fileName.data(),
                                                static_cast<int>(fileName.size()), &name[0],
                                                static_cast<int>(name.size()), nullptr, nullptr);
        // An unpaired surrogate ends here: WC_ERR_INVALID_CHARS makes the call fail instead of
        // putting in a replacement character.
        if (bytes <= 0)
            return ::GetLastError();
        // Drops the unused NUL bytes: "é.txt" has 5 units, so a buffer of 15 bytes, of which 6 are
        // text.
        name.resize(static_cast<size_t>(bytes));
    }
    *line = hex + " *" + name + "\n";
    return ERROR_SUCCESS;
}

DWORD SaveChecksumFile(const std::wstring& target, const std::wstring& path, size_t digest,
                       const std::wstring& digestText)
{
    std::string line;
    const DWORD made = ChecksumFileLine(digest, digestText, GetFileNameFromPath(path), &line);
    if (made != ERROR_SUCCESS)
        return made;
    return WriteFileWhole(target, path, line);
}

std::wstring ChecksumFileFailureText(const std::wstring& target, size_t digest, DWORD error)
{
    const std::wstring head = L"The hashes could not be saved to\n" + target + L"\n\n";
    switch (error) {
    case kChecksumNameHasLineBreak:
        return head + L"The file's name has a line break in it, which no line of a checksum file can hold.";
    case kChecksumDigestMissing:
        return head + L"The " + ChecksumDigestName(digest) + L" digest of the file was not computed.";
    default:
        return HashReportFailureText(target, error);
    }
}
