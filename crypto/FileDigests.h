#pragma once
// Every digest of the table of algorithms from one read of a file: the calling thread reads
// the file once into a small ring of blocks and takes each block into the digests of its own
// lane, while each further lane, a thread of its own, takes the same blocks into its digests,
// side by side.
#include <windows.h>
#include <wincrypt.h>

#include <array>

#include "crypto/DigestAlgorithms.h"
#include "framework/ByteArray.h"
#include "framework/FileOpen.h"
#include "framework/String.h"

namespace MFC {
namespace Cryptography {

// Opens a file to read its bytes for a digest: read access only, sequential, and others may go
// on reading and writing it. INVALID_HANDLE_VALUE when it cannot be opened (missing, a folder,
// locked, access refused). The path is read in the view given.
HANDLE OpenFileForDigest(const CString& path, FileSystemView view = FileSystemView::Process);

// Bytes per read, and blocks in the ring: the memory of a run is their product, whatever the
// file's size.
constexpr DWORD kDigestBlockSize = 256 * 1024;
constexpr unsigned kDigestRingBlocks = 8;

// The outcome of one run, by row of the table of algorithms; a digest that failed has no
// bytes.
struct FileDigests {
    bool ok[kDigestCount] = {};
    CByteArray value[kDigestCount]; // the digest's bytes when ok (16 for MD5, 20, 32, 64)
};

// Which thread takes each digest in: lane 0 is the reading thread, every other lane number a
// thread of its own, shared by the digests that name it.
using DigestLanes = std::array<unsigned, kDigestCount>;
// Lanes for each row of the table, one argument a row: a row added to the table without its
// lane is a compile error, not a digest that silently joins the reading thread.
template <class... Lane>
constexpr DigestLanes MakeDigestLanes(Lane... lanes)
{
    static_assert(sizeof...(Lane) == kDigestCount, "a lane for each digest of the table");
    return DigestLanes{{static_cast<unsigned>(lanes)...}};
}
#if defined(_WIN64)
// Measured on two cores (bench/hash-bench, 512 MiB, 64-bit build): the reading thread has MD5 and
// SHA-512, a second thread SHA-1 and SHA-256, so that both finish about together; one read then
// takes 1.02 times its floor (the slowest digest alone, or all four digests shared by the cores).
constexpr DigestLanes kDefaultDigestLanes = MakeDigestLanes(0, 1, 1, 0);
#else
// In 32-bit code SHA-512's 64-bit arithmetic takes pairs of instructions, and it becomes the
// slowest digest: alone it costs about what the other three cost together (bare loops over
// 64 MiB: 1.95 s against 0.18 + 0.71 + 0.92 s). It has a thread of its own, and the reading
// thread takes the other three.
constexpr DigestLanes kDefaultDigestLanes = MakeDigestLanes(0, 0, 0, 1);
#endif

// Watches and steers a run; called on the reading thread.
class CDigestObserver {
public:
    virtual ~CDigestObserver() = default;
    // After each block read: the bytes read so far and the file's size, never below them
    // (re-read when the file has grown); sizeKnown is false when it cannot be had.
    virtual void OnBytesRead(ULONGLONG bytesRead, ULONGLONG size, bool sizeKnown) = 0;
    // Asked before each read: true ends the run, and every digest fails.
    virtual bool IsCancelled() = 0;
};

// Reads the file once, from its start to where a read gives no more bytes, and computes every
// digest of the table of algorithms over exactly the bytes read, in one provider context for
// the run. Each digest has a hash of its own and fails alone when that or its lane's thread
// cannot be had; all fail when the provider cannot be had, when the file cannot be opened or a
// read fails, and when the observer cancels.
// Returns when done. The path is read in the view given.
FileDigests DigestFileOnce(const CString& path, CDigestObserver* observer = nullptr,
                           FileSystemView view = FileSystemView::Process,
                           const DigestLanes& lanes = kDefaultDigestLanes);

// The digest of bytes in memory by the provider's algorithm (CALG_SHA_256, ...), through a
// context of its own. False, the value untouched, when the provider fails.
bool DigestBytes(ALG_ID algorithm, const BYTE* data, size_t length, CByteArray& value);

} // namespace Cryptography
} // namespace MFC
