/*
 * Reads small checksum files whole and collects what they say about one file. LookUpChecksumFiles
 * walks the candidate names, has ReadChecksumFile fetch each one's bytes, and passes them with the
 * computed digests to ChecksumFileVerdicts. ReadChecksumFile works through a single open handle,
 * so the checks, the name and the bytes all belong to the same file even if its path is given to
 * another meanwhile.
 */
#include "ui/ChecksumLookup.h"

#include <algorithm>
#include <vector>

#include "framework/Handle.h"
#include "ui/PathFunctions.h"

namespace {

struct FileState {
    ULONGLONG size;
    FILETIME lastWrite;
};

bool GetFileState(HANDLE file, FileState* state)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    // The size comes in two halves: high 1 and low 5 make 4294967301.
    state->size = (static_cast<ULONGLONG>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    state->lastWrite = info.ftLastWriteTime;
    return true;
}

bool SameState(const FileState& a, const FileState& b)
{
    return a.size == b.size && ::CompareFileTime(&a.lastWrite, &b.lastWrite) == 0;
}

// The last part of the name the file system keeps for the open file, or empty.
std::wstring NameOfOpenFile(HANDLE file)
{
    // Room for a path of 32768 UTF-16 units, about the longest Windows allows.
    std::vector<unsigned char> buffer(sizeof(FILE_NAME_INFO) + 32768 * sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_NAME_INFO*>(buffer.data());
    if (!::GetFileInformationByHandleEx(file, FileNameInfo, info, static_cast<DWORD>(buffer.size())))
        return std::wstring();
    // FileNameLength counts bytes and the name has no promised terminator: 22 bytes are the 11
    // units of "tool.sha256".
    const std::wstring path(info->FileName, info->FileNameLength / sizeof(wchar_t));
    return GetFileNameFromPath(path);
}

} // namespace

ChecksumFileRead ReadChecksumFile(const std::wstring& path, FileSystemView view, std::string* bytes,
                                  std::wstring* name, const std::function<void()>& whileReading)
{
    // The bytes stay empty for every result but Read; the name is filled in whatever happens.
    bytes->clear();
    *name = GetFileNameFromPath(path);
    CHandle file(AfxOpenFileForReading(path, FILE_FLAG_SEQUENTIAL_SCAN, view));
    if (!file) {
        // Fetched at once, before another call can replace the error.
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ChecksumFileRead::Missing
                                                                             : ChecksumFileRead::Unreadable;
    }
    // Only a file on a disk: a device or pipe could keep a read waiting for ever.
    FileState before{};
    if (::GetFileType(file.Get()) != FILE_TYPE_DISK || !GetFileState(file.Get(), &before))
        return ChecksumFileRead::Unreadable;
    // Checked before the buffer is made, so the limit also bounds the memory used.
    if (before.size > kLargestChecksumFile)
        return ChecksumFileRead::TooLarge;
    const std::wstring known = NameOfOpenFile(file.Get());
    if (!known.empty())
        *name = known;
    // Runs after the first state was taken, so a change of size or write time made by it is
    // noticed below.
    if (whileReading)
        whileReading();

    // One byte more than the size, to see a file that has grown.
    const size_t expected = static_cast<size_t>(before.size);
    // For a file of 100 bytes the buffer has 101. If it grew to 105, 101 are read; if it shrank to
    // 80, 80 are. Neither is 100, so the result is Changed.
    std::string read(expected + 1, '\0');
    size_t got = 0;
    while (got < read.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(read.size() - got, 1 << 20));
        DWORD n = 0;
        if (!::ReadFile(file.Get(), &read[got], chunk, &n, nullptr))
            return ChecksumFileRead::Unreadable;
        // The normal end: with the spare byte unfilled, the loop asks once more and gets nothing.
        if (n == 0)
            break;
        got += n;
    }
    FileState after{};
    // The second look also catches a rewrite of the same length, by its write time.
    if (got != expected || !GetFileState(file.Get(), &after) || !SameState(before, after))
        return ChecksumFileRead::Changed;
    read.resize(expected);
    bytes->swap(read);
    return ChecksumFileRead::Read;
}

std::vector<ChecksumFileVerdict> LookUpChecksumFiles(const std::wstring& filePath, FileSystemView view,
                                                     const ComputedDigests& digests)
{
    std::vector<ChecksumFileVerdict> found;
    const std::wstring fileName = GetFileNameFromPath(filePath);
    const std::wstring folder = GetFolderFromPath(filePath);
    if (fileName.empty())
        return found;
    bool anyDigest = false;
    for (const std::wstring& digest : digests)
        anyDigest = anyDigest || !digest.empty();
    // With no digest computed there is nothing to compare, so no file is opened.
    if (!anyDigest)
        return found;
    for (const ChecksumFileCandidate& candidate : ChecksumFileCandidates(fileName)) {
        std::string bytes;
        std::wstring name;
        // Without a folder the bare name is used; a backslash put before it would mean the root of
        // the current drive.
        if (ReadChecksumFile(folder.empty() ? candidate.name : folder + L"\\" + candidate.name, view, &bytes, &name) != ChecksumFileRead::Read)
            continue;
        ChecksumFileVerdict verdict{name, ChecksumFileVerdicts(bytes.data(), bytes.size(), fileName,
                                                               candidate.bareDigest, digests)};
        bool lists = false;
        for (Verdict v : verdict.verdicts)
            lists = lists || v != Verdict::None;
        // A file whose verdicts are all None does not list this file and is left out; one Match or
        // Mismatch is enough to keep it.
        if (lists)
            found.push_back(std::move(verdict));
    }
    return found;
}
