#pragma once
// The few functions of the shell, the common dialogs and COM that the program calls, loaded
// from the system folder when first called instead of imported: the results of a file need
// none of them, and every library loaded at start costs the user time before the results show.
// The executable then imports none of these libraries (framework/SystemLibrary.h).
//
// A library or function that cannot be had makes its call fail as the documented failure of
// that call (E_NOINTERFACE-like HRESULTs, FALSE, a null handle), with the last error set to
// what the load gave, and tells the user once, in a message box, which system library could
// not be loaded: a missing system library must not look like a cancelled dialog.
#include <windows.h>
#include <commdlg.h>
#include <objbase.h>
#include <shobjidl.h>

// COM on this thread as a single-threaded apartment, made on the first call if the thread is in
// no apartment, and kept until AfxEndComApartment. True when the thread is in a
// single-threaded apartment.
bool AfxEnsureComApartment();
// Leaves the apartment that AfxEnsureComApartment made on this thread, if it made one.
void AfxEndComApartment();
// Names this thread (the application's entry calls it on the user-interface thread) as the one
// that every call below that needs COM, and every shell call, makes an apartment of first. On
// any other thread they find COM as the thread's own code left it.
void AfxSetApartmentThread();

HRESULT AfxCoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);
void AfxCoTaskMemFree(void* memory);
BSTR AfxSysAllocStringLen(const OLECHAR* text, UINT length);
// A VARIANT with no value (what VariantInit does: vt VT_EMPTY).
inline void AfxVariantInit(VARIANT* variant)
{
    variant->vt = VT_EMPTY;
}

BOOL AfxGetOpenFileName(OPENFILENAMEW* ofn);
BOOL AfxGetSaveFileName(OPENFILENAMEW* ofn);

HRESULT AfxSHCreateItemFromParsingName(PCWSTR path, IBindCtx* context, REFIID iid, void** item);
HRESULT AfxSHGetIDListFromObject(IUnknown* object, PIDLIST_ABSOLUTE* list);
HINSTANCE AfxShellExecute(HWND owner, const wchar_t* operation, const wchar_t* file, const wchar_t* parameters,
                          const wchar_t* folder, int show);
