#include "crypto/FileDigests.h"

#include <memory>
#include <vector>

#include "framework/FileOpen.h"
#include "framework/Handle.h"
#include "framework/StartupTrace.h"

namespace MFC {
namespace Cryptography {

HANDLE OpenFileForDigest(const CString& path, FileSystemView view)
{
    // As HashFile opens its file: both ways of digesting a file must treat paths, sharing and
    // locks alike, so that they succeed and fail on the same files.
    return AfxOpenFileForReading(path.str(), FILE_FLAG_SEQUENTIAL_SCAN, view);
}

namespace {

// A verify-only context of the AES provider, released with the object.
class ProviderContext {
public:
    ProviderContext()
    {
        if (!::CryptAcquireContextW(&m_hProv, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT))
            m_hProv = 0;
        else
            AfxStartupMark("provider");
    }
    ~ProviderContext()
    {
        if (m_hProv)
            ::CryptReleaseContext(m_hProv, 0);
    }
    ProviderContext(const ProviderContext&) = delete;
    ProviderContext& operator=(const ProviderContext&) = delete;
    HCRYPTPROV Get() const { return m_hProv; }

private:
    HCRYPTPROV m_hProv = 0;
};

// One digest: a hash of its own, which no two threads share, made in a provider context that
// may be shared (a provider's context serves several threads; its hashes do not).
class DigestHash {
public:
    // The provider must outlive the hash.
    DigestHash(const ProviderContext& provider, ALG_ID algorithm)
    {
        if (!provider.Get() || !::CryptCreateHash(provider.Get(), algorithm, 0, 0, &m_hHash))
            m_hHash = 0;
    }
    ~DigestHash()
    {
        if (m_hHash)
            ::CryptDestroyHash(m_hHash);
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
    HCRYPTHASH m_hHash = 0;
};

// The most lanes a run can have: the reading thread and one thread for each digest.
constexpr unsigned kMaxLanes = kDigestCount + 1;

// Blocks between the reader and the digest threads. Block k of the file goes into slot
// k % kDigestRingBlocks; the reader refills a slot only once every digest thread that still
// runs has taken in the block that it holds. The counts and flags are guarded by the lock; a
// slot's bytes are the reader's until its block is counted in `blocks`, then read-only until
// every running thread has counted it in its `takenIn`.
struct BlockRing {
    SRWLOCK lock = SRWLOCK_INIT;
    CONDITION_VARIABLE added = CONDITION_VARIABLE_INIT; // a block came, or the reading stopped
    CONDITION_VARIABLE taken = CONDITION_VARIABLE_INIT; // a thread took a block in, or stopped

    std::vector<BYTE> storage = std::vector<BYTE>(static_cast<size_t>(kDigestBlockSize) * kDigestRingBlocks);
    DWORD lengths[kDigestRingBlocks] = {};
    ULONGLONG blocks = 0;   // blocks read so far
    bool ended = false;     // the last block has been read
    bool aborted = false;   // the reading stopped early: a read failed or the run was cancelled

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

// The digests of one lane, each dropped from it when its hash fails.
struct Lane {
    DigestHash* hashes[kDigestCount] = {};
    unsigned count = 0;
    bool failed[kDigestCount] = {};
    unsigned alive = 0; // hashes that have not failed

    void Add(DigestHash* hash)
    {
        hashes[count++] = hash;
        ++alive;
    }
    // Takes the bytes into every hash still alive.
    void Take(const BYTE* data, DWORD length)
    {
        for (unsigned i = 0; i < count; ++i)
            if (!failed[i] && !hashes[i]->Add(data, length)) {
                failed[i] = true;
                --alive;
            }
    }
    bool Failed(const DigestHash* hash) const
    {
        for (unsigned i = 0; i < count; ++i)
            if (hashes[i] == hash)
                return failed[i];
        return true;
    }
};

// A lane on a thread of its own. `takenIn` and `running` are guarded by the ring's lock.
struct ThreadLane {
    BlockRing* ring = nullptr;
    Lane lane;
    ULONGLONG takenIn = 0;  // blocks this thread has taken in
    bool running = false;   // it goes on; once it stops it holds no block back
    bool complete = false;  // every block reached its hashes
    HANDLE thread = nullptr;
};

// A digest thread: takes in the blocks in order until the last one, until the reading is
// aborted, or until none of its hashes is left.
DWORD WINAPI DigestThread(LPVOID parameter)
{
    ThreadLane& work = *static_cast<ThreadLane*>(parameter);
    BlockRing& ring = *work.ring;
    for (ULONGLONG next = 0;;) {
        DWORD length = 0;
        {
            RingLock lock(ring);
            while (next == ring.blocks && !ring.ended && !ring.aborted)
                lock.Wait(ring.added);
            if (ring.aborted || next == ring.blocks) {
                work.complete = !ring.aborted;
                work.running = false;
                break;
            }
            length = ring.lengths[next % kDigestRingBlocks];
        }
        work.lane.Take(ring.Slot(next), length);
        const bool goesOn = work.lane.alive > 0;
        {
            RingLock lock(ring);
            work.takenIn = ++next;
            if (!goesOn)
                work.running = false;
        }
        ::WakeConditionVariable(&ring.taken);
        if (!goesOn)
            return 0;
    }
    ::WakeConditionVariable(&ring.taken);
    return 0;
}

// Reads the file into the ring until its end, a failed read, a cancel, or until no digest is
// left going, and takes each block into the reader's own lane. False when the reading stopped
// early for a failure or a cancel.
bool ReadIntoRing(HANDLE file, BlockRing& ring, Lane& readerLane, ThreadLane* threads, unsigned threadCount,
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
            // Wait until every running thread has taken in the block that this one replaces.
            RingLock lock(ring);
            bool anyRunning = false;
            for (unsigned t = 0; t < threadCount; ++t) {
                while (threads[t].running && block - threads[t].takenIn >= kDigestRingBlocks)
                    lock.Wait(ring.taken);
                anyRunning = anyRunning || threads[t].running;
            }
            if (!anyRunning && readerLane.alive == 0)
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
        readerLane.Take(ring.Slot(block), got);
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

bool DigestBytes(ALG_ID algorithm, const BYTE* data, size_t length, CByteArray& value)
{
    const ProviderContext provider;
    DigestHash hash(provider, algorithm);
    if (!hash.IsValid())
        return false;
    // In pieces that a DWORD holds, and small enough for every provider.
    while (length > 0) {
        const DWORD piece = static_cast<DWORD>(length < kDigestBlockSize ? length : kDigestBlockSize);
        if (!hash.Add(data, piece))
            return false;
        data += piece;
        length -= piece;
    }
    return hash.Finish(value);
}

FileDigests DigestFileOnce(const CString& path, CDigestObserver* observer, FileSystemView view,
                           const DigestLanes& lanes)
{
    FileDigests result;
    // One provider context for the run, started once; each digest with a hash of its own, and
    // one that cannot be had fails alone. The context outlives every hash and lane.
    const ProviderContext provider;
    std::unique_ptr<DigestHash> hashes[kDigestCount];
    bool anyValid = false;
    for (size_t d = 0; d < kDigestCount; ++d) {
        hashes[d] = std::make_unique<DigestHash>(provider, kDigestAlgorithms[d].algorithm);
        anyValid = anyValid || hashes[d]->IsValid();
    }
    if (!anyValid)
        return result;

    CHandle file(OpenFileForDigest(path, view));
    if (!file)
        return result;

    // The lanes as asked for, numbered from 0 on without gaps; a digest that failed already
    // takes no lane.
    BlockRing ring;
    Lane readerLane;
    ThreadLane threads[kMaxLanes - 1];
    unsigned threadOfLane[kMaxLanes];
    for (unsigned& t : threadOfLane)
        t = kMaxLanes;
    unsigned threadCount = 0;
    for (size_t d = 0; d < kDigestCount; ++d) {
        if (!hashes[d]->IsValid())
            continue;
        const unsigned lane = lanes[d] < kMaxLanes ? lanes[d] : kMaxLanes - 1;
        if (lane == 0) {
            readerLane.Add(hashes[d].get());
            continue;
        }
        if (threadOfLane[lane] == kMaxLanes)
            threadOfLane[lane] = threadCount++;
        threads[threadOfLane[lane]].lane.Add(hashes[d].get());
    }
    for (unsigned t = 0; t < threadCount; ++t) {
        threads[t].ring = &ring;
        threads[t].running = true;
        threads[t].thread = ::CreateThread(nullptr, 0, DigestThread, &threads[t], 0, nullptr);
        if (!threads[t].thread)
            threads[t].running = false; // its digests fail; the others go on
    }

    const bool wholeFile = ReadIntoRing(file.Get(), ring, readerLane, threads, threadCount, observer);
    for (unsigned t = 0; t < threadCount; ++t) {
        if (!threads[t].thread)
            continue;
        // It stops at the last block, or at once after an abort.
        ::WaitForSingleObject(threads[t].thread, INFINITE);
        ::CloseHandle(threads[t].thread);
    }
    file.Close();

    if (!wholeFile)
        return result;
    for (size_t d = 0; d < kDigestCount; ++d) {
        DigestHash* hash = hashes[d].get();
        if (!hash->IsValid())
            continue;
        const unsigned lane = lanes[d] < kMaxLanes ? lanes[d] : kMaxLanes - 1;
        bool complete;
        if (lane == 0) {
            complete = !readerLane.Failed(hash);
        } else {
            const ThreadLane& thread = threads[threadOfLane[lane]];
            complete = thread.thread && thread.complete && !thread.lane.Failed(hash);
        }
        result.ok[d] = complete && hash->Finish(result.value[d]);
    }
    return result;
}

} // namespace Cryptography
} // namespace MFC
