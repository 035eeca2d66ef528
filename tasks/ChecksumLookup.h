#pragma once
// Finding the checksum files beside a file and reading what they say about it. The file's
// folder is listed once; an entry is a checksum file by its name alone
// (ClassifyChecksumFileName), and no other entry costs a further call. Of the checksum files,
// placeholders of files kept online are not opened, since opening one downloads it; the others
// are read in the order of SortChecksumFiles, at most kMostChecksumFilesRead of them. No name
// inside a checksum file is ever opened.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/FileOpen.h"
#include "verdict/ChecksumFile.h"

enum class ChecksumFileRead {
    Read,       // the bytes are the whole file, as it was from start to end of the read
    Missing,    // there is no file of that name, or a folder has it
    TooLarge,   // larger than kLargestChecksumFile: not read
    Locked,     // another program holds it open without sharing it, or holds its bytes locked
    Denied,     // access denied
    Unreadable, // it could not be opened or read for another reason (a device, a read error)
    Changed,    // it changed while it was read
};

// Reads a checksum file whole, letting others read, write and delete it meanwhile. Its size
// and last write time are taken before and after the read, and the read must give exactly
// that many bytes; anything else is Changed. *name receives the file's name as the file
// system spells it, or the last part of the path when that cannot be had. whileReading, when
// given, runs between the first look at the file and its read.
ChecksumFileRead ReadChecksumFile(const std::wstring& path, FileSystemView view, std::string* bytes,
                                  std::wstring* name, const std::function<void()>& whileReading = nullptr);

// A checksum file found beside the file: read whole and unchanged, with the claims of its lines
// that can speak for the file (its bytes are not kept); or not read or no checksum text, and
// why.
struct ChecksumFileFound {
    std::wstring name; // as the folder's listing spells it
    ChecksumFileKind kind; // what its name tells
    std::vector<DigestClaim> claims;
    ChecksumFileFault fault = ChecksumFileFault::None; // with no claims when not None
};

// Whether an entry of a folder's listing is a placeholder whose data is not on this computer:
// a file of a cloud store that opening, or reading, would download (its attributes have
// FILE_ATTRIBUTE_RECALL_ON_DATA_ACCESS, FILE_ATTRIBUTE_RECALL_ON_OPEN or FILE_ATTRIBUTE_OFFLINE).
bool IsPlaceholderEntry(const WIN32_FIND_DATAW& entry);

// A checksum file that the folder's listing holds.
struct ChecksumFileListed {
    ChecksumFileEntry entry;
    bool placeholder = false; // not to be opened: see IsPlaceholderEntry
};
// What an entry of the listing of the folder of the file named fileName is to it: false for a
// folder and for a name of no checksum file; otherwise *listed says which it is.
bool ChecksumFileOfEntry(const WIN32_FIND_DATAW& entry, const std::wstring& fileName, ChecksumFileListed* listed);

// The checksum files beside the file at filePath, in the order of SortChecksumFiles: those
// read whole and unchanged, those that are there but could not be, and those not read (a
// placeholder, or one after the first kMostChecksumFilesRead read), with why.
std::vector<ChecksumFileFound> ReadChecksumFilesBeside(const std::wstring& filePath, FileSystemView view);
// What the files say about the file they were read for, in their order: those that list it,
// and those that could not be read or whose bytes are no checksum text, with why. Only their
// claims are compared: this is all the dialog's thread does with them.
std::vector<ChecksumFileVerdict> ChecksumFileVerdictsOf(const std::vector<ChecksumFileFound>& files,
                                                        const ComputedDigests& digests);
// Both: what the checksum files beside the file at filePath say about it.
std::vector<ChecksumFileVerdict> LookUpChecksumFiles(const std::wstring& filePath, FileSystemView view,
                                                     const ComputedDigests& digests);

// How long the results wait for the checksum files, handling messages meanwhile, so that
// they usually open with the line in place: a longer reading adds it once it ends.
constexpr DWORD kChecksumFileShortWaitMs = 300;

// ReadChecksumFilesBeside on a thread of its own, started at once: the folder is listed and
// its checksum files read while the digests are computed and the dialog is made. Nothing here
// waits for the reading unless asked to, and then only a given time.
class CChecksumFileTask {
public:
    // beforeReading, when given, runs on the task's thread before anything is read: a test
    // holds the reading there.
    CChecksumFileTask(const std::wstring& filePath, FileSystemView view,
                      std::function<void()> beforeReading = nullptr);
    // An unfinished reading is left to end on its own thread: nothing here waits for it.
    ~CChecksumFileTask() = default;
    CChecksumFileTask(const CChecksumFileTask&) = delete;
    CChecksumFileTask& operator=(const CChecksumFileTask&) = delete;

    // Whether the reading has finished.
    bool Finished() const;
    // True when the reading has finished, waiting for it at most the given time while this
    // thread's messages are handled, so that its windows keep answering. A request to end the
    // thread (WM_QUIT) ends the wait and is left for the outer loop.
    bool WaitHandlingMessages(DWORD timeoutMs);
    // From now on posts doneMessage (wParam and lParam 0) to the window once the reading has
    // finished. A null window stops the post. True when it has finished already: then no
    // message comes.
    bool Follow(HWND window, UINT doneMessage);
    // The files found once the reading has finished; none before.
    const std::vector<ChecksumFileFound>& Files() const;

private:
    struct Shared;
    static DWORD WINAPI Run(LPVOID parameter);
    std::shared_ptr<Shared> m_shared;
};
