#pragma once
// Both digests of a file from one read: the calling thread reads the file once into a small
// ring of blocks and takes each block into the SHA-1 hash itself, while a thread of its own
// takes the same blocks into the MD5 hash, side by side.
#include <windows.h>
#include <wincrypt.h>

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

// The outcome of one run; a digest that failed has no bytes.
struct FileDigests {
    bool md5Ok = false;
    CByteArray md5; // 16 bytes when md5Ok
    bool sha1Ok = false;
    CByteArray sha1; // 20 bytes when sha1Ok
};

// Watches and steers a run; called on the reading thread.
class CDigestObserver {
public:
    virtual ~CDigestObserver() = default;
    // After each block read: the bytes read so far and the file's size, never below them
    // (re-read when the file has grown); sizeKnown is false when it cannot be had.
    virtual void OnBytesRead(ULONGLONG bytesRead, ULONGLONG size, bool sizeKnown) = 0;
    // Asked before each read: true ends the run, and both digests fail.
    virtual bool IsCancelled() = 0;
};

// Reads the file once, from its start to where a read gives no more bytes, and computes the
// MD5 and SHA-1 digests of exactly the bytes read. Each digest has a provider context of its
// own and fails alone when that, its hash or (for MD5) its thread cannot be had; both fail
// when the file cannot be opened or a read fails, and when the observer cancels. Returns when
// done. The path is read in the view given.
FileDigests DigestFileOnce(const CString& path, CDigestObserver* observer = nullptr,
                           FileSystemView view = FileSystemView::Process);

} // namespace Cryptography
} // namespace MFC
