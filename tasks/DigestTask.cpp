#include "tasks/DigestTask.h"

#include <atomic>

using MFC::Cryptography::CDigestObserver;
using MFC::Cryptography::DigestFileOnce;
using MFC::Cryptography::FileDigests;

namespace {
// Progress posts come at most this often: enough for a smooth bar, few enough to cost nothing.
constexpr ULONGLONG kProgressIntervalMs = 50;
} // namespace

// What the task's thread and the task object share. The thread holds it until it ends, so a
// cancelled run may outlive the task object.
struct CDigestTask::Shared : CDigestObserver {
    Shared(const CString& filePath, FileSystemView pathView) : path(filePath), view(pathView) {}
    ~Shared() override
    {
        if (finished)
            ::CloseHandle(finished);
    }
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;

    void OnBytesRead(ULONGLONG read, ULONGLONG fileSize, bool fileSizeKnown) override
    {
        // The size first: whoever reads the bytes and then the size never sees more bytes
        // than the size.
        size.store(fileSize);
        sizeKnown.store(fileSizeKnown);
        bytesRead.store(read);
        const ULONGLONG now = ::GetTickCount64();
        if (now - lastPost < kProgressIntervalMs)
            return;
        lastPost = now;
        HWND target;
        UINT message;
        {
            Lock lock(*this);
            target = window;
            message = progressMessage;
        }
        if (target)
            ::PostMessageW(target, message, 0, 0);
    }
    bool IsCancelled() override { return cancelled.load(); }

    // Keeps the result and tells whoever follows.
    void Finish(const FileDigests& digests)
    {
        result = digests;
        HWND target;
        UINT message;
        {
            Lock lock(*this);
            done = true;
            target = window;
            message = doneMessage;
        }
        ::SetEvent(finished);
        if (target)
            ::PostMessageW(target, message, 0, 0);
    }

    class Lock {
    public:
        explicit Lock(Shared& shared) : m_lock(shared.guard) { ::AcquireSRWLockExclusive(&m_lock); }
        ~Lock() { ::ReleaseSRWLockExclusive(&m_lock); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        SRWLOCK& m_lock;
    };

    const CString path;
    const FileSystemView view;
    HANDLE finished = ::CreateEventW(nullptr, TRUE, FALSE, nullptr); // set once the result is in
    std::atomic<ULONGLONG> bytesRead{0};
    std::atomic<ULONGLONG> size{0};
    std::atomic<bool> sizeKnown{true};
    std::atomic<bool> cancelled{false};
    ULONGLONG lastPost = 0; // the task's thread alone
    FileDigests result;     // written before done is set, read only after

    SRWLOCK guard = SRWLOCK_INIT; // guards the fields below
    bool done = false;
    HWND window = nullptr;
    UINT progressMessage = 0;
    UINT doneMessage = 0;
};

CDigestTask::CDigestTask(const CString& path, FileSystemView view) : m_shared(std::make_shared<Shared>(path, view))
{
    auto* holder = new std::shared_ptr<Shared>(m_shared);
    HANDLE thread = ::CreateThread(nullptr, 0, Run, holder, 0, nullptr);
    if (thread) {
        ::CloseHandle(thread);
        return;
    }
    // No thread to be had: compute here, the old way, without progress.
    delete holder;
    m_shared->Finish(DigestFileOnce(path, m_shared.get(), view));
}

CDigestTask::~CDigestTask()
{
    Follow(nullptr, 0, 0);
    Cancel();
}

DWORD WINAPI CDigestTask::Run(LPVOID parameter)
{
    const std::unique_ptr<std::shared_ptr<Shared>> holder(static_cast<std::shared_ptr<Shared>*>(parameter));
    Shared& shared = **holder;
    shared.Finish(DigestFileOnce(shared.path, &shared, shared.view));
    return 0;
}

bool CDigestTask::Wait(DWORD timeoutMs)
{
    return ::WaitForSingleObject(m_shared->finished, timeoutMs) == WAIT_OBJECT_0;
}

bool CDigestTask::Follow(HWND window, UINT progressMessage, UINT doneMessage)
{
    Shared::Lock lock(*m_shared);
    m_shared->window = window;
    m_shared->progressMessage = progressMessage;
    m_shared->doneMessage = doneMessage;
    return m_shared->done;
}

void CDigestTask::Cancel()
{
    m_shared->cancelled.store(true);
}

ULONGLONG CDigestTask::BytesRead() const
{
    return m_shared->bytesRead.load();
}

ULONGLONG CDigestTask::Size(bool* sizeKnown) const
{
    if (sizeKnown)
        *sizeKnown = m_shared->sizeKnown.load();
    return m_shared->size.load();
}

const FileDigests& CDigestTask::Result() const
{
    return m_shared->result;
}
