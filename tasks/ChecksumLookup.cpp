#include "tasks/ChecksumLookup.h"

#include <algorithm>
#include <cwchar>
#include <utility>
#include <vector>

#include "framework/Handle.h"
#include "tasks/MessageWait.h"
#include "verdict/PathFunctions.h"

namespace {

// The attributes of a cloud store's placeholders, which older headers lack.
constexpr DWORD kRecallOnOpen = 0x00040000;       // FILE_ATTRIBUTE_RECALL_ON_OPEN
constexpr DWORD kRecallOnDataAccess = 0x00400000; // FILE_ATTRIBUTE_RECALL_ON_DATA_ACCESS

struct FileState {
    ULONGLONG size;
    FILETIME lastWrite;
};

// False for a folder (and *folder true, when given) or when the state cannot be had.
bool GetFileState(HANDLE file, FileState* state, bool* folder = nullptr)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file, &info))
        return false;
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        if (folder)
            *folder = true;
        return false;
    }
    state->size = (static_cast<ULONGLONG>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    state->lastWrite = info.ftLastWriteTime;
    return true;
}

bool SameState(const FileState& a, const FileState& b)
{
    return a.size == b.size && ::CompareFileTime(&a.lastWrite, &b.lastWrite) == 0;
}

// Whether a folder has the name: Windows refuses to open one as a file.
bool IsFolder(const std::wstring& path)
{
    const DWORD attributes = ::GetFileAttributesW(AfxExtendedLengthPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// What the line says of a file that is there but was not read.
ChecksumFileFault FaultOf(ChecksumFileRead read)
{
    switch (read) {
    case ChecksumFileRead::TooLarge:
        return ChecksumFileFault::TooLarge;
    case ChecksumFileRead::Locked:
        return ChecksumFileFault::Locked;
    case ChecksumFileRead::Denied:
        return ChecksumFileFault::Denied;
    case ChecksumFileRead::Changed:
        return ChecksumFileFault::Changed;
    case ChecksumFileRead::Unreadable:
        return ChecksumFileFault::Unreadable;
    case ChecksumFileRead::Read:
    case ChecksumFileRead::Missing:
        break;
    }
    return ChecksumFileFault::None;
}

// The last part of the name the file system keeps for the open file, or empty.
std::wstring NameOfOpenFile(HANDLE file)
{
    std::vector<unsigned char> buffer(sizeof(FILE_NAME_INFO) + 32768 * sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_NAME_INFO*>(buffer.data());
    if (!::GetFileInformationByHandleEx(file, FileNameInfo, info, static_cast<DWORD>(buffer.size())))
        return std::wstring();
    const std::wstring path(info->FileName, info->FileNameLength / sizeof(wchar_t));
    return GetFileNameFromPath(path);
}

} // namespace

ChecksumFileRead ReadChecksumFile(const std::wstring& path, FileSystemView view, std::string* bytes,
                                  std::wstring* name, const std::function<void()>& whileReading)
{
    bytes->clear();
    *name = GetFileNameFromPath(path);
    CHandle file(AfxOpenFileForReading(path, FILE_FLAG_SEQUENTIAL_SCAN, view));
    if (!file) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || IsFolder(path))
            return ChecksumFileRead::Missing;
        return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ? ChecksumFileRead::Locked
               : error == ERROR_ACCESS_DENIED                                     ? ChecksumFileRead::Denied
                                                                                  : ChecksumFileRead::Unreadable;
    }
    // Only a file on a disk: a device or pipe could keep a read waiting for ever.
    FileState before{};
    bool folder = false;
    if (::GetFileType(file.Get()) != FILE_TYPE_DISK || !GetFileState(file.Get(), &before, &folder))
        return folder ? ChecksumFileRead::Missing : ChecksumFileRead::Unreadable;
    if (before.size > kLargestChecksumFile)
        return ChecksumFileRead::TooLarge;
    const std::wstring known = NameOfOpenFile(file.Get());
    if (!known.empty())
        *name = known;
    if (whileReading)
        whileReading();

    // One byte more than the size, to see a file that has grown.
    const size_t expected = static_cast<size_t>(before.size);
    std::string read(expected + 1, '\0');
    size_t got = 0;
    while (got < read.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(read.size() - got, 1 << 20));
        DWORD n = 0;
        if (!::ReadFile(file.Get(), &read[got], chunk, &n, nullptr))
            return ::GetLastError() == ERROR_LOCK_VIOLATION ? ChecksumFileRead::Locked : ChecksumFileRead::Unreadable;
        if (n == 0)
            break;
        got += n;
    }
    FileState after{};
    if (got != expected || !GetFileState(file.Get(), &after) || !SameState(before, after))
        return ChecksumFileRead::Changed;
    read.resize(expected);
    bytes->swap(read);
    return ChecksumFileRead::Read;
}

bool IsPlaceholderEntry(const WIN32_FIND_DATAW& entry)
{
    return (entry.dwFileAttributes & (kRecallOnDataAccess | kRecallOnOpen | FILE_ATTRIBUTE_OFFLINE)) != 0;
}

bool ChecksumFileOfEntry(const WIN32_FIND_DATAW& entry, const std::wstring& fileName, ChecksumFileListed* listed)
{
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return false;
    const std::wstring name(entry.cFileName, ::wcsnlen(entry.cFileName, MAX_PATH));
    const ChecksumFileName kind = ClassifyChecksumFileName(name, fileName);
    if (!kind.checksumFile)
        return false;
    listed->entry = {name, kind};
    listed->placeholder = IsPlaceholderEntry(entry);
    return true;
}

std::vector<ChecksumFileFound> ReadChecksumFilesBeside(const std::wstring& filePath, FileSystemView view)
{
    std::vector<ChecksumFileFound> found;
    const std::wstring fileName = GetFileNameFromPath(filePath);
    const std::wstring folder = GetFolderFromPath(filePath);
    if (fileName.empty())
        return found;
    // The folder once, by name and attributes: they alone tell a checksum file.
    std::vector<ChecksumFileListed> listed;
    WIN32_FIND_DATAW entry{};
    const HANDLE find = AfxFindFirstEntry(folder, &entry, view);
    if (find == INVALID_HANDLE_VALUE)
        return found;
    do {
        ChecksumFileListed file;
        if (ChecksumFileOfEntry(entry, fileName, &file))
            listed.push_back(std::move(file));
    } while (::FindNextFileW(find, &entry));
    ::FindClose(find);

    std::stable_sort(listed.begin(), listed.end(), [](const ChecksumFileListed& a, const ChecksumFileListed& b) {
        return ChecksumFileReadsBefore(a.entry, b.entry);
    });
    size_t opened = 0;
    for (const ChecksumFileListed& listedFile : listed) {
        const ChecksumFileEntry& checksumFile = listedFile.entry;
        ChecksumFileFound file{checksumFile.name, checksumFile.kind.kind, {}};
        if (listedFile.placeholder) {
            file.fault = ChecksumFileFault::NotDownloaded;
            found.push_back(std::move(file));
            continue;
        }
        if (opened == kMostChecksumFilesRead) {
            file.fault = ChecksumFileFault::TooMany;
            found.push_back(std::move(file));
            continue;
        }
        ++opened;
        const std::wstring path = folder.empty() ? checksumFile.name : folder + L"\\" + checksumFile.name;
        std::string bytes;
        std::wstring spelt;
        const ChecksumFileRead read = ReadChecksumFile(path, view, &bytes, &spelt);
        if (read == ChecksumFileRead::Missing)
            continue; // gone since the listing
        file.fault = FaultOf(read);
        // Read here, on the reading's own thread: up to 16 MiB of text becomes the few lines
        // about this file, and the bytes go.
        if (file.fault == ChecksumFileFault::None)
            file.claims = ChecksumFileClaims(bytes.data(), bytes.size(), fileName, file.kind, &file.fault);
        found.push_back(std::move(file));
    }
    return found;
}

std::vector<ChecksumFileVerdict> ChecksumFileVerdictsOf(const std::vector<ChecksumFileFound>& files,
                                                        const ComputedDigests& digests)
{
    std::vector<ChecksumFileVerdict> verdicts;
    for (const ChecksumFileFound& file : files) {
        ChecksumFileVerdict verdict{file.name, {}, file.fault};
        verdict.verdicts.fill(Verdict::None);
        if (verdict.fault == ChecksumFileFault::None) {
            verdict.verdicts = ChecksumClaimVerdicts(file.claims, file.kind, digests);
            FindNotUnderstoodLine(file.claims, &verdict);
        }
        bool lists = verdict.fault != ChecksumFileFault::None || verdict.notUnderstoodLine != 0;
        for (Verdict v : verdict.verdicts)
            lists = lists || v != Verdict::None;
        if (lists)
            verdicts.push_back(std::move(verdict));
    }
    return verdicts;
}

std::vector<ChecksumFileVerdict> LookUpChecksumFiles(const std::wstring& filePath, FileSystemView view,
                                                     const ComputedDigests& digests)
{
    return ChecksumFileVerdictsOf(ReadChecksumFilesBeside(filePath, view), digests);
}

// What the task's thread and the task object share. The thread holds it until it ends.
struct CChecksumFileTask::Shared {
    Shared(const std::wstring& filePath, FileSystemView pathView, std::function<void()> hold)
        : path(filePath), view(pathView), beforeReading(std::move(hold))
    {
    }

    // Reads the files, keeps them and tells whoever follows.
    void Read()
    {
        if (beforeReading)
            beforeReading();
        files = ReadChecksumFilesBeside(path, view);
        end.Finish();
    }

    const std::wstring path;
    const FileSystemView view;
    const std::function<void()> beforeReading;
    std::vector<ChecksumFileFound> files; // written before the end, read only after
    CTaskEnd end;
};

CChecksumFileTask::CChecksumFileTask(const std::wstring& filePath, FileSystemView view,
                                     std::function<void()> beforeReading)
    : m_shared(std::make_shared<Shared>(filePath, view, std::move(beforeReading)))
{
    auto* holder = new std::shared_ptr<Shared>(m_shared);
    if (m_shared->end.HasEvent()) {
        if (HANDLE thread = ::CreateThread(nullptr, 0, Run, holder, 0, nullptr)) {
            ::CloseHandle(thread);
            return;
        }
    }
    // No thread or no event to be had: read here.
    delete holder;
    m_shared->Read();
}

DWORD WINAPI CChecksumFileTask::Run(LPVOID parameter)
{
    const std::unique_ptr<std::shared_ptr<Shared>> holder(static_cast<std::shared_ptr<Shared>*>(parameter));
    (*holder)->Read();
    return 0;
}

bool CChecksumFileTask::Finished() const
{
    return m_shared->end.Finished();
}

bool CChecksumFileTask::WaitHandlingMessages(DWORD timeoutMs)
{
    return m_shared->end.WaitHandlingMessages(timeoutMs);
}

bool CChecksumFileTask::Follow(HWND window, UINT doneMessage)
{
    return m_shared->end.Follow(window, doneMessage);
}

const std::vector<ChecksumFileFound>& CChecksumFileTask::Files() const
{
    // A reading that has not finished may be writing the files now: none are shown.
    static const std::vector<ChecksumFileFound> none;
    return Finished() ? m_shared->files : none;
}
