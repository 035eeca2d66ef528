#include "tasks/SignatureCheck.h"

// clang-format off
#include <wincrypt.h>
#include <wintrust.h>
#include <softpub.h>
// clang-format on

#include <cstring>
#include <vector>

#include "crypto/FileDigests.h"
#include "framework/Handle.h"
#include "framework/StartupTrace.h"
#include "framework/SystemLibrary.h"
#include "tasks/MessageWait.h"

namespace {

unsigned ReadLittle16(const unsigned char* p)
{
    return p[0] | (p[1] << 8);
}

ULONG ReadLittle32(const unsigned char* p)
{
    return static_cast<ULONG>(p[0]) | (static_cast<ULONG>(p[1]) << 8) | (static_cast<ULONG>(p[2]) << 16) |
           (static_cast<ULONG>(p[3]) << 24);
}

// Whether a compound file's root entry names the class of a Windows Installer package
// ({000C1084-0000-0000-C000-000000000046}), patch (...1086...) or transform (...1082...).
bool IsInstallerClass(const unsigned char* clsid)
{
    static const unsigned char kTail[12] = {0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
    const ULONG first = ReadLittle32(clsid);
    return (first == 0x000C1082 || first == 0x000C1084 || first == 0x000C1086) &&
           std::memcmp(clsid + 4, kTail, sizeof(kTail)) == 0;
}

// The file's size, last write time and where it lives, to tell whether it changed.
struct FileStamp {
    BY_HANDLE_FILE_INFORMATION info{};
};

bool StampOf(HANDLE file, FileStamp* stamp)
{
    return ::GetFileInformationByHandle(file, &stamp->info) != FALSE;
}

bool SameStamp(const FileStamp& a, const FileStamp& b)
{
    return a.info.nFileSizeHigh == b.info.nFileSizeHigh && a.info.nFileSizeLow == b.info.nFileSizeLow &&
           a.info.ftLastWriteTime.dwLowDateTime == b.info.ftLastWriteTime.dwLowDateTime &&
           a.info.ftLastWriteTime.dwHighDateTime == b.info.ftLastWriteTime.dwHighDateTime;
}

// The system's Authenticode check and what it keeps of the signer. wintrust and crypt32 are
// no KnownDLLs: they come from the system folder, at run time (framework/SystemLibrary.h).
struct TrustFunctions {
    decltype(&::WinVerifyTrust) verify = AfxSystemLibraryFunction<decltype(&::WinVerifyTrust)>(
        L"wintrust.dll", "WinVerifyTrust");
    decltype(&::WTHelperProvDataFromStateData) providerData =
        AfxSystemLibraryFunction<decltype(&::WTHelperProvDataFromStateData)>(L"wintrust.dll",
                                                                            "WTHelperProvDataFromStateData");
    decltype(&::WTHelperGetProvSignerFromChain) signer =
        AfxSystemLibraryFunction<decltype(&::WTHelperGetProvSignerFromChain)>(L"wintrust.dll",
                                                                             "WTHelperGetProvSignerFromChain");
    decltype(&::WTHelperGetProvCertFromChain) certificate =
        AfxSystemLibraryFunction<decltype(&::WTHelperGetProvCertFromChain)>(L"wintrust.dll",
                                                                           "WTHelperGetProvCertFromChain");
    decltype(&::CertGetNameStringW) name =
        AfxSystemLibraryFunction<decltype(&::CertGetNameStringW)>(L"crypt32.dll", "CertGetNameStringW");
};

// The first signer's leaf certificate that the check kept in its state, or null.
PCCERT_CONTEXT SignerCertificate(const TrustFunctions& trust, HANDLE state)
{
    if (!state || !trust.providerData || !trust.signer || !trust.certificate)
        return nullptr;
    CRYPT_PROVIDER_DATA* data = trust.providerData(state);
    CRYPT_PROVIDER_SGNR* signer = data ? trust.signer(data, 0, FALSE, 0) : nullptr;
    CRYPT_PROVIDER_CERT* leaf = signer ? trust.certificate(signer, 0) : nullptr;
    return leaf ? leaf->pCert : nullptr;
}

std::wstring SimpleDisplayName(const TrustFunctions& trust, PCCERT_CONTEXT certificate)
{
    if (!trust.name)
        return std::wstring();
    const DWORD length = trust.name(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, nullptr, 0);
    if (length <= 1)
        return std::wstring();
    std::vector<wchar_t> buffer(length);
    const DWORD got = trust.name(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, buffer.data(), length);
    return got > 1 ? std::wstring(buffer.data(), got - 1) : std::wstring();
}

// Loaded once, by the first caller.
const TrustFunctions& Trust()
{
    static const TrustFunctions trust;
    return trust;
}

// WinVerifyTrust on the open file. The signer's name and fingerprint are taken while the
// check's state holds the certificate, before the state is closed.
void VerifyTrust(HANDLE file, const std::wstring& path, SignatureFound* found)
{
    const TrustFunctions& trust = Trust();
    if (!trust.verify) {
        found->check.result = HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
        return;
    }
    WINTRUST_FILE_INFO fileInfo{};
    fileInfo.cbStruct = sizeof(fileInfo);
    fileInfo.pcwszFilePath = path.c_str();
    fileInfo.hFile = file;
    WINTRUST_DATA data{};
    data.cbStruct = sizeof(data);
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_NONE;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &fileInfo;
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    // Nothing fetched: no revocation list, no issuer certificate from the network.
    data.dwProvFlags = WTD_CACHE_ONLY_URL_RETRIEVAL | WTD_REVOCATION_CHECK_NONE;
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    found->check.result = trust.verify(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    if (PCCERT_CONTEXT certificate = SignerCertificate(trust, data.hWVTStateData)) {
        found->check.signer = SimpleDisplayName(trust, certificate);
        MFC::Cryptography::DigestBytes(CALG_SHA_256, certificate->pbCertEncoded, certificate->cbCertEncoded,
                                       found->fingerprint);
    }
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    trust.verify(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
}

} // namespace

SignableKind SignableKindOfFile(const std::function<bool(ULONGLONG, size_t, unsigned char*)>& readAt)
{
    unsigned char header[0x40] = {};
    if (!readAt(0, 8, header))
        return SignableKind::None;
    if (header[0] == 'M' && header[1] == 'Z') {
        unsigned char signature[4] = {};
        return readAt(0, sizeof(header), header) && readAt(ReadLittle32(header + 0x3C), 4, signature) &&
                       std::memcmp(signature, "PE\0\0", 4) == 0
                   ? SignableKind::Executable
                   : SignableKind::None;
    }
    if (std::memcmp(header, "MSCF\0\0\0\0", 8) == 0)
        return SignableKind::Cabinet;
    static const unsigned char kCompoundFile[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (std::memcmp(header, kCompoundFile, 8) != 0 || !readAt(0, sizeof(header), header))
        return SignableKind::None;
    // The root directory entry is the first of the first directory sector; its class is at
    // 0x50 in it. Sectors are 512 or 4096 bytes, numbered from the one after the header.
    const unsigned shift = ReadLittle16(header + 0x1E);
    const ULONG firstDirectorySector = ReadLittle32(header + 0x30);
    if ((shift != 9 && shift != 12) || firstDirectorySector >= 0xFFFFFFFA)
        return SignableKind::None;
    unsigned char clsid[16] = {};
    const ULONGLONG root = (static_cast<ULONGLONG>(firstDirectorySector) + 1) << shift;
    return readAt(root + 0x50, sizeof(clsid), clsid) && IsInstallerClass(clsid) ? SignableKind::Installer
                                                                                 : SignableKind::None;
}

SignatureFound CheckSignature(const std::wstring& path, FileSystemView view,
                              const std::function<void(SignableKind)>& kindKnown,
                              const std::function<void()>& beforeCheck)
{
    SignatureFound found;
    const auto tell = [&](SignableKind kind) {
        found.kind = kind;
        if (kindKnown)
            kindKnown(kind);
    };
    CHandle file(AfxOpenFileForReading(path, 0, view));
    FileStamp before;
    if (!file || !StampOf(file.Get(), &before)) {
        // The digests were just read from it: a file that cannot be opened now is gone or
        // locked since, and has no kind to tell.
        tell(SignableKind::None);
        return found;
    }
    HANDLE handle = file.Get();
    tell(SignableKindOfFile([handle](ULONGLONG offset, size_t count, unsigned char* bytes) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD got = 0;
        return ::ReadFile(handle, bytes, static_cast<DWORD>(count), &got, &at) && got == count;
    }));
    if (found.kind == SignableKind::None)
        return found;
    // The system's libraries of the check are loaded now, while the caller may still wait.
    Trust();
    if (beforeCheck)
        beforeCheck();
    ::SetFilePointer(handle, 0, nullptr, FILE_BEGIN);
    VerifyTrust(handle, path, &found);
    // Changed meanwhile: through the handle (written in place), or at the path (replaced).
    FileStamp after, now;
    CHandle again(AfxOpenFileForReading(path, 0, view));
    found.check.changed = !StampOf(handle, &after) || !SameStamp(before, after) || !again ||
                          !StampOf(again.Get(), &now) || !SameStamp(before, now) ||
                          AfxSameFile(handle, again.Get()) == SameFileAnswer::Different;
    return found;
}

// What the task's thread and the task object share. The thread holds it until it ends, so
// an unfinished check may outlive the task object.
struct CSignatureTask::Shared {
    Shared(const std::wstring& filePath, FileSystemView pathView, std::function<void()> hold)
        : path(filePath), view(pathView), beforeCheck(std::move(hold))
    {
    }
    ~Shared()
    {
        if (go)
            ::CloseHandle(go);
    }
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;

    void Check()
    {
        outcome = CheckSignature(
            path, view,
            [this](SignableKind found) {
                kind = found;
                kindEnd.Finish();
            },
            [this] {
                ::WaitForSingleObject(go, INFINITE);
                if (beforeCheck)
                    beforeCheck();
            });
        if (outcome.kind != SignableKind::None)
            AfxStartupMark("checked");
        end.Finish();
    }

    const std::wstring path;
    const FileSystemView view;
    const std::function<void()> beforeCheck;
    HANDLE go = ::CreateEventW(nullptr, TRUE, FALSE, nullptr); // set once the check may begin
    SignableKind kind = SignableKind::None; // written before kindEnd, read only after
    CTaskEnd kindEnd;
    SignatureFound outcome; // written before end, read only after
    CTaskEnd end;
};

CSignatureTask::CSignatureTask(const std::wstring& path, FileSystemView view, std::function<void()> beforeCheck)
    : m_shared(std::make_shared<Shared>(path, view, std::move(beforeCheck)))
{
    auto* holder = new std::shared_ptr<Shared>(m_shared);
    if (m_shared->end.HasEvent() && m_shared->kindEnd.HasEvent() && m_shared->go) {
        if (HANDLE thread = ::CreateThread(nullptr, 0, Run, holder, 0, nullptr)) {
            ::CloseHandle(thread);
            return;
        }
    }
    // No thread or no event to be had: no check. A signature line that could never end
    // would say less than none.
    delete holder;
    m_shared->kindEnd.Finish();
    m_shared->end.Finish();
}

DWORD WINAPI CSignatureTask::Run(LPVOID parameter)
{
    const std::unique_ptr<std::shared_ptr<Shared>> holder(static_cast<std::shared_ptr<Shared>*>(parameter));
    (*holder)->Check();
    return 0;
}

void CSignatureTask::Check()
{
    if (m_shared->go)
        ::SetEvent(m_shared->go);
}

bool CSignatureTask::Finished() const
{
    return m_shared->end.Finished();
}

bool CSignatureTask::KindKnown() const
{
    return m_shared->kindEnd.Finished();
}

SignableKind CSignatureTask::Kind() const
{
    return KindKnown() ? m_shared->kind : SignableKind::None;
}

bool CSignatureTask::WaitHandlingMessages(DWORD timeoutMs, bool kindOnly)
{
    return (kindOnly ? m_shared->kindEnd : m_shared->end).WaitHandlingMessages(timeoutMs);
}

bool CSignatureTask::Follow(HWND window, UINT doneMessage)
{
    return m_shared->end.Follow(window, doneMessage);
}

const SignatureFound& CSignatureTask::Found() const
{
    static const SignatureFound none;
    return Finished() ? m_shared->outcome : none;
}
