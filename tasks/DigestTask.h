#pragma once
// CDigestTask: every digest of a file, computed on a thread of its own while the user-interface
// thread goes on handling messages; a window may follow it through posted messages.
#include <windows.h>

#include <memory>

#include "crypto/FileDigests.h"
#include "framework/String.h"

class CDigestTask {
public:
    // Starts reading the file at once, reading its path in the view given.
    explicit CDigestTask(const CString& path, FileSystemView view = FileSystemView::Process);
    // An unfinished run is cancelled and left to end on its own thread: nothing here waits
    // for the file.
    ~CDigestTask();
    CDigestTask(const CDigestTask&) = delete;
    CDigestTask& operator=(const CDigestTask&) = delete;

    // True when the run has finished, waiting for it at most the given time.
    bool Wait(DWORD timeoutMs);
    // From now on posts progressMessage to the window now and then while bytes are read, and
    // doneMessage once when the run has finished (wParam and lParam 0). A null window stops
    // the posts. True when the run has finished already: then no message comes.
    bool Follow(HWND window, UINT progressMessage, UINT doneMessage);
    // Stops the reading before its next block; every digest then fails.
    void Cancel();

    // The bytes read so far and the file's size, which never falls below them when read after
    // them; sizeKnown is false while the size cannot be had.
    ULONGLONG BytesRead() const;
    ULONGLONG Size(bool* sizeKnown) const;

    // The digests; only once the run has finished.
    const MFC::Cryptography::FileDigests& Result() const;

private:
    struct Shared;
    static DWORD WINAPI Run(LPVOID parameter);
    std::shared_ptr<Shared> m_shared;
};
