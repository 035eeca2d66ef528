#include "ui/ChecksumFileWriter.h"

#include "crypto/DigestAlgorithms.h"
#include "framework/FileOpen.h"
#include "framework/Handle.h"
#include "ui/HashReport.h"
#include "verdict/ChecksumFile.h"
#include "verdict/PathFunctions.h"

namespace {

// The digest text in lowercase; empty when it is no hexadecimal text of the digest's length.
std::string LowercaseDigest(size_t digest, const std::wstring& text)
{
    if (digest >= MFC::Cryptography::kDigestCount ||
        text.size() != static_cast<size_t>(MFC::Cryptography::kDigestAlgorithms[digest].textLength))
        return std::string();
    std::string hex;
    for (wchar_t c : text) {
        if (c >= L'A' && c <= L'F')
            c = static_cast<wchar_t>(c - L'A' + L'a');
        if (!((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f')))
            return std::string();
        hex += static_cast<char>(c);
    }
    return hex;
}

// Creates a new file beside the target for writing (and deleting), under a name that nothing
// has yet; its path in *temp. The handle, or INVALID_HANDLE_VALUE with the system's error set.
HANDLE CreateBeside(const std::wstring& target, std::wstring* temp)
{
    const std::wstring stem = target + L"." + std::to_wstring(::GetCurrentProcessId()) + L"-";
    for (unsigned n = 0; n < 100; ++n) {
        *temp = stem + std::to_wstring(n) + L".tmp";
        const HANDLE file = ::CreateFileW(AfxExtendedLengthPath(*temp).c_str(), GENERIC_WRITE | DELETE, 0, nullptr,
                                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return INVALID_HANDLE_VALUE;
}

// Whether an existing target may be replaced: ERROR_SUCCESS, or the reason it may not.
DWORD MayReplace(HANDLE target, const std::wstring& path)
{
    // As the encryption of a file tells its output from its input: by identity, whatever the
    // names (a hard link, another letter case, a mapped drive), and not at all when unsure.
    CHandle subject(AfxOpenFileForReading(path, 0));
    if (!subject || AfxSameFile(subject.Get(), target) != SameFileAnswer::Different)
        return kChecksumTargetIsTheFile;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(target, &info))
        return ::GetLastError();
    // Windows refuses to replace a read-only file; Wine run by root would not.
    return (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? static_cast<DWORD>(ERROR_ACCESS_DENIED)
                                                              : static_cast<DWORD>(ERROR_SUCCESS);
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
        if (bytes <= 0)
            return ::GetLastError();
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
    const std::wstring openableTarget = AfxExtendedLengthPath(target);
    {
        // Attributes only, and a folder as well as a file, sharing everything: looking at the
        // target disturbs nobody.
        CHandle existing(::CreateFileW(openableTarget.c_str(), FILE_READ_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        const DWORD looked = existing ? static_cast<DWORD>(ERROR_SUCCESS) : ::GetLastError();
        if (looked == ERROR_SUCCESS) {
            const DWORD may = MayReplace(existing.Get(), path);
            if (may != ERROR_SUCCESS)
                return may;
        } else if (looked != ERROR_FILE_NOT_FOUND) {
            return looked; // a missing folder, no rights: the system's reason
        }
    }

    std::wstring temp;
    CHandle out(CreateBeside(target, &temp));
    if (!out)
        return ::GetLastError();
    DWORD written = 0;
    bool ok = ::WriteFile(out.Get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr) != FALSE;
    if (ok && written != line.size()) {
        ::SetLastError(ERROR_WRITE_FAULT);
        ok = false;
    }
    if (!ok || !::FlushFileBuffers(out.Get())) {
        const DWORD error = ::GetLastError();
        AfxDeleteOpenFile(out.Get());
        return error;
    }
    const std::wstring openableTemp = AfxExtendedLengthPath(temp);
    if (!out.Close()) {
        const DWORD error = ::GetLastError();
        ::DeleteFileW(openableTemp.c_str());
        return error;
    }
    // One rename: whoever reads the target finds the old file or the whole new one.
    if (!::MoveFileExW(openableTemp.c_str(), openableTarget.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = ::GetLastError();
        ::DeleteFileW(openableTemp.c_str());
        return error;
    }
    return ERROR_SUCCESS;
}

std::wstring ChecksumFileFailureText(const std::wstring& target, size_t digest, DWORD error)
{
    const std::wstring head = L"The hashes could not be saved to\n" + target + L"\n\n";
    switch (error) {
    case kChecksumNameHasLineBreak:
        return head + L"The file's name has a line break in it, which no line of a checksum file can hold.";
    case kChecksumDigestMissing:
        return head + L"The " + ChecksumDigestName(digest) + L" digest of the file was not computed.";
    case kChecksumTargetIsTheFile:
        return head + L"That is the file whose digests these are, or a file that cannot be told apart from it. It "
                      L"was left as it is.";
    default:
        return HashReportFailureText(target, error);
    }
}
