#pragma once
// The Authenticode signature inside a file: checked by the system on a thread of its own,
// offline (no revocation lists, nothing fetched), while the results are shown.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "framework/ByteArray.h"
#include "framework/FileOpen.h"
#include "verdict/SignatureVerdict.h"

// What the first bytes of a file say it is, as far as signatures go.
enum class SignableKind {
    None,       // no type that carries an embedded signature the system checks
    Executable, // a program or library (MZ and a PE header)
    Cabinet,    // a cabinet (MSCF)
    Installer,  // a Windows Installer package, patch or transform (a compound file of that class)
};

// The kind that a file's header tells: the first bytes and, for a compound file, its root
// directory entry, which readAt reads (offset, count, bytes) as the file has them; readAt
// returns false when those bytes cannot be had.
SignableKind SignableKindOfFile(const std::function<bool(ULONGLONG, size_t, unsigned char*)>& readAt);

// The largest file whose check the results wait for a moment: a larger one's check takes longer
// than that moment anyway.
constexpr ULONGLONG kSignatureWaitLargestFile = 32ull << 20;

// What the check found.
struct SignatureFound {
    SignableKind kind = SignableKind::None;
    SignatureCheck check;     // meaningful for a kind other than None
    CByteArray fingerprint;   // the signer's certificate's SHA-256, when there is a signer
};

// Checks the signature of the file at path (read in the view given) as the system does:
// WinVerifyTrust's generic Authenticode policy, without any user interface or network. The
// file is opened once and the check reads it through that handle; its size, last write time
// and identity are compared before and after. beforeCheck, when given, runs once the kind
// is known and the system's libraries of the check are loaded, before the check: the task
// waits there for its go, and a test holds the check there. kindKnown, when given, runs once
// the kind is known.
SignatureFound CheckSignature(const std::wstring& path, FileSystemView view,
                              const std::function<void(SignableKind)>& kindKnown = nullptr,
                              const std::function<void()>& beforeCheck = nullptr);

// CheckSignature on a thread of its own, started at once: the file's kind is told, and for a
// file of a signed type the system's libraries of the check are loaded, at once; the check
// itself waits for Check. Nothing here waits for the check unless asked to, and then only a
// given time.
class CSignatureTask {
public:
    // beforeCheck, when given, runs on the task's thread once the check may begin: a test
    // holds the check there.
    CSignatureTask(const std::wstring& path, FileSystemView view, std::function<void()> beforeCheck = nullptr);
    // An unfinished check is left to end on its own thread: nothing here waits for it.
    ~CSignatureTask() = default;
    CSignatureTask(const CSignatureTask&) = delete;
    CSignatureTask& operator=(const CSignatureTask&) = delete;

    // Lets the check begin: once the digests have read the file, which is then likely in the
    // system's cache.
    void Check();
    bool Finished() const;
    // Whether the file's kind is known, the check finished or not.
    bool KindKnown() const;
    // The file's kind once known; None before.
    SignableKind Kind() const;
    // True when the check has finished (or, with kindOnly, the kind is known), waiting at
    // most the given time while this thread's messages are handled.
    bool WaitHandlingMessages(DWORD timeoutMs, bool kindOnly = false);
    // From now on posts doneMessage (wParam and lParam 0) to the window once the check has
    // finished. A null window stops the post. True when it has finished already: then no
    // message comes.
    bool Follow(HWND window, UINT doneMessage);
    // What the check found, once it has finished; a default one before.
    const SignatureFound& Found() const;

private:
    struct Shared;
    static DWORD WINAPI Run(LPVOID parameter);
    std::shared_ptr<Shared> m_shared;
};
