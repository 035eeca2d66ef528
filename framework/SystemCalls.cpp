/*
 * Reaches a handful of COM, shell and common dialog functions through pointers that Load fetches
 * on first use. Each wrapper keeps its pointer in a function-local static, so a failed load is
 * remembered as null and not tried again there. Without the pointer, the wrappers that return a
 * value give a failure value instead of calling. Those that create objects, open dialogs or use
 * the shell go through ApartmentBeforeTheCall first, which acts only on the thread
 * AfxSetApartmentThread recorded. The apartment flags are per thread, so AfxEndComApartment has to
 * run on the thread whose apartment it ends.
 */
#include "framework/SystemCalls.h"

#include <shellapi.h>
#include <shlobj.h>

#include <string>

#include "framework/SystemLibrary.h"

namespace {

// Tells the user, once for each library, that a system library could not be loaded.
void ReportMissing(const wchar_t* library, DWORD error)
{
    // Indexed like kLibraries, so two functions missing from ole32.dll give one message. A library
    // outside the list has no flag and would be reported at each call; a new one needs an entry in
    // both arrays.
    static bool told[4] = {};
    static const wchar_t* const kLibraries[] = {L"ole32.dll", L"oleaut32.dll", L"comdlg32.dll", L"shell32.dll"};
    for (size_t i = 0; i < 4; ++i) {
        if (std::wstring(kLibraries[i]) != library)
            continue;
        if (told[i])
            return;
        told[i] = true;
    }
    // Stays null when the system has no text for the error; the number is shown instead.
    wchar_t* reason = nullptr;
    ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, 0, reinterpret_cast<wchar_t*>(&reason), 0, nullptr);
    std::wstring text = std::wstring(L"The system library ") + library + L" could not be loaded from the system folder";
    text += reason ? L": " + std::wstring(reason) : L" (error " + std::to_wstring(error) + L").";
    if (reason)
        ::LocalFree(reason);
    // System messages end in a line break, which would leave blank space in the box.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r'))
        text.pop_back();
    ::MessageBoxW(nullptr, text.c_str(), nullptr, MB_ICONERROR | MB_OK);
}

// The function of the system library, loaded once for each call site; on failure the user is
// told and the last error is the load's.
template <class Function>
Function Load(const wchar_t* library, const char* name)
{
    const Function function = AfxSystemLibraryFunction<Function>(library, name);
    if (!function) {
        // Read at once, because showing the message box can change the last error; it is put back
        // afterwards for LastErrorResult.
        DWORD error = ::GetLastError();
        if (error == ERROR_SUCCESS)
            error = ERROR_PROC_NOT_FOUND;
        ReportMissing(library, error);
        ::SetLastError(error);
    }
    return function;
}

// An error of 0 would convert to S_OK and pass for success, so ERROR_MOD_NOT_FOUND stands in: 126
// becomes 0x8007007E.
HRESULT LastErrorResult()
{
    const DWORD error = ::GetLastError();
    return HRESULT_FROM_WIN32(error != ERROR_SUCCESS ? error : ERROR_MOD_NOT_FOUND);
}

// The apartment this module made on the thread: its thread, and whether it was made.
thread_local bool t_apartmentMade = false;
thread_local bool t_apartmentTried = false;
thread_local bool t_singleThreaded = false;
// 0 means no thread is named yet; no running thread has that id.
DWORD g_apartmentThread = 0;

// On the thread that the entry named, the apartment before a shell or COM call.
void ApartmentBeforeTheCall()
{
    if (g_apartmentThread != 0 && ::GetCurrentThreadId() == g_apartmentThread)
        AfxEnsureComApartment();
}

} // namespace

void AfxSetApartmentThread()
{
    g_apartmentThread = ::GetCurrentThreadId();
}

bool AfxEnsureComApartment()
{
    // The first answer is final for the thread, a refusal included, until AfxEndComApartment
    // clears it. A missing CoInitializeEx leaves the flag unset.
    if (t_apartmentTried)
        return t_singleThreaded;
    static const auto initialize = Load<decltype(&::CoInitializeEx)>(L"ole32.dll", "CoInitializeEx");
    if (!initialize)
        return false;
    t_apartmentTried = true;
    const HRESULT result = initialize(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    // S_FALSE: the thread was in one already; it is left as it is at the end.
    t_apartmentMade = result == S_OK;
    // S_FALSE still counts as an initialization and needs its own CoUninitialize. Undoing it here
    // leaves the count as the earlier owner had it.
    if (result == S_FALSE) {
        static const auto uninitialize = Load<decltype(&::CoUninitialize)>(L"ole32.dll", "CoUninitialize");
        if (uninitialize)
            uninitialize();
    }
    // Both S_OK and S_FALSE count. A thread already in a multithreaded apartment gets
    // RPC_E_CHANGED_MODE, so the result is false and there is nothing to undo.
    t_singleThreaded = SUCCEEDED(result);
    return t_singleThreaded;
}

void AfxEndComApartment()
{
    if (!t_apartmentMade)
        return;
    static const auto uninitialize = Load<decltype(&::CoUninitialize)>(L"ole32.dll", "CoUninitialize");
    if (uninitialize)
        uninitialize();
    // With all three cleared, a later AfxEnsureComApartment on this thread starts afresh.
    t_apartmentMade = t_apartmentTried = t_singleThreaded = false;
}

HRESULT AfxCoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object)
{
    static const auto create = Load<decltype(&::CoCreateInstance)>(L"ole32.dll", "CoCreateInstance");
    // Cleared before the pointer is checked, so the caller finds null even when the function could
    // not be loaded.
    if (object)
        *object = nullptr;
    if (!create)
        return LastErrorResult();
    ApartmentBeforeTheCall();
    return create(clsid, outer, context, iid, object);
}

void AfxCoTaskMemFree(void* memory)
{
    static const auto release = Load<decltype(&::CoTaskMemFree)>(L"ole32.dll", "CoTaskMemFree");
    if (release && memory)
        release(memory);
}

// Null when the function is missing, the same result as running out of memory, so callers need one
// check.
BSTR AfxSysAllocStringLen(const OLECHAR* text, UINT length)
{
    static const auto allocate = Load<decltype(&::SysAllocStringLen)>(L"oleaut32.dll", "SysAllocStringLen");
    return allocate ? allocate(text, length) : nullptr;
}

BOOL AfxGetOpenFileName(OPENFILENAMEW* ofn)
{
    static const auto open = Load<decltype(&::GetOpenFileNameW)>(L"comdlg32.dll", "GetOpenFileNameW");
    if (!open)
        return FALSE;
    ApartmentBeforeTheCall();
    return open(ofn);
}

BOOL AfxGetSaveFileName(OPENFILENAMEW* ofn)
{
    static const auto save = Load<decltype(&::GetSaveFileNameW)>(L"comdlg32.dll", "GetSaveFileNameW");
    if (!save)
        return FALSE;
    ApartmentBeforeTheCall();
    return save(ofn);
}

HRESULT AfxSHCreateItemFromParsingName(PCWSTR path, IBindCtx* context, REFIID iid, void** item)
{
    static const auto create =
        Load<decltype(&::SHCreateItemFromParsingName)>(L"shell32.dll", "SHCreateItemFromParsingName");
    if (item)
        *item = nullptr;
    if (!create)
        return LastErrorResult();
    ApartmentBeforeTheCall();
    return create(path, context, iid, item);
}

// A returned list belongs to the caller, who frees it with AfxCoTaskMemFree.
HRESULT AfxSHGetIDListFromObject(IUnknown* object, PIDLIST_ABSOLUTE* list)
{
    static const auto get = Load<decltype(&::SHGetIDListFromObject)>(L"shell32.dll", "SHGetIDListFromObject");
    if (list)
        *list = nullptr;
    if (!get)
        return LastErrorResult();
    ApartmentBeforeTheCall();
    return get(object, list);
}

HINSTANCE AfxShellExecute(HWND owner, const wchar_t* operation, const wchar_t* file, const wchar_t* parameters,
                          const wchar_t* folder, int show)
{
    static const auto execute = Load<decltype(&::ShellExecuteW)>(L"shell32.dll", "ShellExecuteW");
    // ShellExecuteW reports success by a value above 32; SE_ERR_DLLNOTFOUND is 32, so the usual
    // test sees a failure.
    if (!execute)
        return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(SE_ERR_DLLNOTFOUND));
    // The shell may hand the work to extensions of its own, which need COM on the thread.
    ApartmentBeforeTheCall();
    return execute(owner, operation, file, parameters, folder, show);
}
