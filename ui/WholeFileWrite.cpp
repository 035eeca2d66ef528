#include "ui/WholeFileWrite.h"

#include <cwchar>

#include "framework/FileOpen.h"
#include "framework/Handle.h"

namespace {

// Creates a new file in the target's folder for writing (and deleting), under a short name
// that nothing has yet, whatever the length of the target's own name; its path in *temp. The
// handle, or INVALID_HANDLE_VALUE with the system's error set.
HANDLE CreateBeside(const std::wstring& target, std::wstring* temp)
{
    const size_t slash = target.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : target.substr(0, slash + 1);
    const unsigned base = ::GetCurrentProcessId() * 101u + static_cast<unsigned>(::GetTickCount64());
    for (unsigned n = 0; n < 100; ++n) {
        wchar_t name[16];
        std::swprintf(name, 16, L"~mv%08X.tmp", base + n);
        *temp = folder + name;
        const HANDLE file = ::CreateFileW(AfxExtendedLengthPath(*temp).c_str(), GENERIC_WRITE | DELETE, 0, nullptr,
                                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return INVALID_HANDLE_VALUE;
}

// Whether an existing target may be replaced: ERROR_SUCCESS, or the reason it may not.
DWORD MayReplace(HANDLE target, const std::wstring& subjectPath)
{
    // Only a file on a disk is replaced: a device or a pipe would take the bytes as input.
    if (::GetFileType(target) != FILE_TYPE_DISK)
        return kSaveTargetIsNoFile;
    // As the encryption of a file tells its output from its input: by identity, whatever the
    // names (a hard link, another letter case, a mapped drive), and not at all when unsure.
    CHandle subject(AfxOpenFileForReading(subjectPath, 0));
    if (!subject) {
        switch (::GetLastError()) {
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return kSaveSubjectLocked;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return kSaveSubjectGone;
        default:
            return kSaveSubjectUnreadable;
        }
    }
    if (AfxSameFile(subject.Get(), target) != SameFileAnswer::Different)
        return kSaveTargetIsTheFile;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(target, &info))
        return ::GetLastError();
    // Windows refuses to replace a read-only file; Wine run by root would not.
    return (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? static_cast<DWORD>(ERROR_ACCESS_DENIED)
                                                              : static_cast<DWORD>(ERROR_SUCCESS);
}

} // namespace

DWORD WriteFileWhole(const std::wstring& target, const std::wstring& subject, const std::string& bytes)
{
    const std::wstring openableTarget = AfxExtendedLengthPath(target);
    {
        // Attributes only, and a folder as well as a file, sharing everything: looking at the
        // target disturbs nobody.
        CHandle existing(::CreateFileW(openableTarget.c_str(), FILE_READ_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        const DWORD looked = existing ? static_cast<DWORD>(ERROR_SUCCESS) : ::GetLastError();
        if (looked == ERROR_SUCCESS) {
            const DWORD may = MayReplace(existing.Get(), subject);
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
    bool ok = bytes.size() <= MAXDWORD &&
              ::WriteFile(out.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) != FALSE;
    if (ok && written != bytes.size()) {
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

std::wstring WholeFileRefusalText(DWORD error)
{
    switch (error) {
    case kSaveTargetIsTheFile:
        return L"That is the file whose digests these are, or a file that cannot be told apart from it. It was left "
               L"as it is.";
    case kSaveTargetIsNoFile:
        return L"That is a device or a pipe, not a file. Nothing was written.";
    case kSaveSubjectLocked:
        return L"The file whose digests these are is held open by another program, so it cannot be told apart from "
               L"the file of that name, which was left as it is.";
    case kSaveSubjectGone:
        return L"The file whose digests these are is no longer there, so it cannot be told apart from the file of "
               L"that name, which was left as it is.";
    case kSaveSubjectUnreadable:
        return L"The file whose digests these are cannot be opened, so it cannot be told apart from the file of that "
               L"name, which was left as it is.";
    default:
        return std::wstring();
    }
}
