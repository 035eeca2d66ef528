#include "crypto/FileDigests.h"

#include <vector>

#include "framework/FileOpen.h"
#include "framework/Handle.h"

namespace MFC {
namespace Cryptography {

HANDLE OpenFileForDigest(const CString& path, FileSystemView view)
{
    // As HashFile opens its file: both ways of digesting a file must treat paths, sharing and
    // locks alike, so that they succeed and fail on the same files.
    return AfxOpenFileForReading(path.str(), FILE_FLAG_SEQUENTIAL_SCAN, view);
}

namespace {

// One digest with a provider context of its own: no two threads share a context or a hash.
class DigestHash {
public:
    explicit DigestHash(ALG_ID algorithm)
    {
        if (!::CryptAcquireContextW(&m_hProv, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT)) {
            m_hProv = 0;
            return;
        }
        if (!::CryptCreateHash(m_hProv, algorithm, 0, 0, &m_hHash))
            m_hHash = 0;
    }
    ~DigestHash()
    {
        if (m_hHash)
            ::CryptDestroyHash(m_hHash);
        if (m_hProv)
            ::CryptReleaseContext(m_hProv, 0);
    }
    DigestHash(const DigestHash&) = delete;
    DigestHash& operator=(const DigestHash&) = delete;

    bool IsValid() const { return m_hHash != 0; }
    bool Add(const BYTE* data, DWORD length) { return ::CryptHashData(m_hHash, data, length, 0) != FALSE; }
    // Finishes the hash: its value, as HashFile gives it.
    bool Finish(CByteArray& value)
    {
        DWORD size = 0;
        DWORD sizeLength = sizeof(size);
        if (!::CryptGetHashParam(m_hHash, HP_HASHSIZE, reinterpret_cast<BYTE*>(&size), &sizeLength, 0))
            return false;
        CByteArray bytes;
        bytes.SetSize(size);
        DWORD length = size;
        if (!::CryptGetHashParam(m_hHash, HP_HASHVAL, bytes.GetData(), &length, 0) || length != size)
            return false;
        value = bytes;
        return true;
    }

private:
    HCRYPTPROV m_hProv = 0;
    HCRYPTHASH m_hHash = 0;
};

// Blocks between the reader and the digest thread. Block k of the file goes into slot
// k % kDigestRingBlocks; the reader refills a slot only once the digest thread, while it runs,
// has taken in the block that it holds. The counts and flags are guarded by the lock; a slot's
// bytes are the reader's until its block is counted in `blocks`, then read-only until the
// digest thread has counted it in `takenIn`.
struct BlockRing {
    SRWLOCK lock = SRWLOCK_INIT;
    CONDITION_VARIABLE added = CONDITION_VARIABLE_INIT; // a block came, or the reading stopped
    CONDITION_VARIABLE taken = CONDITION_VARIABLE_INIT; // the thread took a block in, or stopped

    std::vector<BYTE> storage = std::vector<BYTE>(static_cast<size_t>(kDigestBlockSize) * kDigestRingBlocks);
    DWORD lengths[kDigestRingBlocks] = {};
    ULONGLONG blocks = 0;   // blocks read so far
    bool ended = false;     // the last block has been read
    bool aborted = false;   // the reading stopped early: a read failed or the run was cancelled
    ULONGLONG takenIn = 0;  // blocks the digest thread has taken in
    bool running = false;   // the digest thread goes on; once it stops it holds no block back

    BYTE* Slot(ULONGLONG block)
    {
        return storage.data() + static_cast<size_t>(block % kDigestRingBlocks) * kDigestBlockSize;
    }
};

class RingLock {
public:
    explicit RingLock(BlockRing& ring) : m_ring(ring) { ::AcquireSRWLockExclusive(&ring.lock); }
    ~RingLock() { ::ReleaseSRWLockExclusive(&m_ring.lock); }
    RingLock(const RingLock&) = delete;
    RingLock& operator=(const RingLock&) = delete;
    void Wait(CONDITION_VARIABLE& condition) { ::SleepConditionVariableSRW(&condition, &m_ring.lock, INFINITE, 0); }

private:
    BlockRing& m_ring;
};

struct ThreadDigest {
    BlockRing* ring;
    DigestHash* hash;
    bool complete; // every block went into the hash
};

// The digest thread: takes in the blocks in order until the last one, or until the reading
// is aborted.
DWORD WINAPI DigestThread(LPVOID parameter)
{
    ThreadDigest& work = *static_cast<ThreadDigest*>(parameter);
    BlockRing& ring = *work.ring;
    for (ULONGLONG next = 0;;) {
        DWORD length = 0;
        {
            RingLock lock(ring);
            while (next == ring.blocks && !ring.ended && !ring.aborted)
                lock.Wait(ring.added);
            if (ring.aborted || next == ring.blocks) {
                work.complete = !ring.aborted;
                ring.running = false;
                break;
            }
            length = ring.lengths[next % kDigestRingBlocks];
        }
        const bool hashed = work.hash->Add(ring.Slot(next), length);
        {
            RingLock lock(ring);
            ring.takenIn = ++next;
            if (!hashed)
                ring.running = false;
        }
        ::WakeConditionVariable(&ring.taken);
        if (!hashed)
            return 0;
    }
    ::WakeConditionVariable(&ring.taken);
    return 0;
}

// Reads the file into the ring until its end, a failed read, a cancel, or until neither
// digest is left going, and takes each block into the reader's own hash (null when that
// digest failed already; *readerHashOk turns false if it fails here). False when the
// reading stopped early for a failure or a cancel.
bool ReadIntoRing(HANDLE file, BlockRing& ring, DigestHash* readerHash, bool* readerHashOk,
                  CDigestObserver* observer)
{
    LARGE_INTEGER fileSize{};
    bool sizeKnown = ::GetFileSizeEx(file, &fileSize) != FALSE;
    ULONGLONG size = sizeKnown ? static_cast<ULONGLONG>(fileSize.QuadPart) : 0;
    ULONGLONG bytesRead = 0;
    for (ULONGLONG block = 0;; ++block) {
        if (observer && observer->IsCancelled()) {
            {
                RingLock lock(ring);
                ring.aborted = true;
            }
            ::WakeAllConditionVariable(&ring.added);
            return false;
        }
        {
            // Wait until the thread has taken in the block that this one replaces.
            RingLock lock(ring);
            while (ring.running && block - ring.takenIn >= kDigestRingBlocks)
                lock.Wait(ring.taken);
            if (!ring.running && !*readerHashOk)
                return true; // no digest left to read for
        }
        DWORD got = 0;
        const bool read = ::ReadFile(file, ring.Slot(block), kDigestBlockSize, &got, nullptr) != FALSE;
        {
            RingLock lock(ring);
            if (!read) {
                ring.aborted = true;
            } else if (got == 0) {
                ring.ended = true;
            } else {
                ring.lengths[block % kDigestRingBlocks] = got;
                ring.blocks = block + 1;
            }
        }
        ::WakeAllConditionVariable(&ring.added);
        if (!read)
            return false;
        if (got == 0)
            return true;
        // The slot stays as it is until this thread reads again.
        if (*readerHashOk && !readerHash->Add(ring.Slot(block), got))
            *readerHashOk = false;
        bytesRead += got;
        if (observer) {
            if (sizeKnown && bytesRead > size) {
                // The file has grown since its size was taken.
                sizeKnown = ::GetFileSizeEx(file, &fileSize) != FALSE;
                size = sizeKnown ? static_cast<ULONGLONG>(fileSize.QuadPart) : 0;
                if (size < bytesRead)
                    size = bytesRead;
            }
            observer->OnBytesRead(bytesRead, sizeKnown ? size : 0, sizeKnown);
        }
    }
}

} // namespace

FileDigests DigestFileOnce(const CString& path, CDigestObserver* observer, FileSystemView view)
{
    FileDigests result;
    // MD5 on a thread of its own, SHA-1 on the reading thread: either way round the time stays
    // near that of the slower digest alone, and with MD5 the slower one, as with the provider
    // this was measured on, the MD5 thread sets the pace on one core while the reading and the
    // faster SHA-1 share the other.
    DigestHash md5(CALG_MD5);
    DigestHash sha1(CALG_SHA1);
    if (!md5.IsValid() && !sha1.IsValid())
        return result;

    CHandle file(OpenFileForDigest(path, view));
    if (!file)
        return result;

    BlockRing ring;
    ThreadDigest threadDigest{&ring, &md5, false};
    HANDLE thread = nullptr;
    if (md5.IsValid()) {
        ring.running = true;
        thread = ::CreateThread(nullptr, 0, DigestThread, &threadDigest, 0, nullptr);
        if (!thread)
            ring.running = false; // MD5 fails; SHA-1 goes on
    }

    bool sha1Ok = sha1.IsValid();
    const bool wholeFile = ReadIntoRing(file.Get(), ring, &sha1, &sha1Ok, observer);
    if (thread) {
        // It stops at the last block, or at once after an abort.
        ::WaitForSingleObject(thread, INFINITE);
        ::CloseHandle(thread);
    }
    file.Close();

    if (wholeFile) {
        result.md5Ok = threadDigest.complete && md5.Finish(result.md5);
        result.sha1Ok = sha1Ok && sha1.Finish(result.sha1);
    }
    return result;
}

} // namespace Cryptography
} // namespace MFC
