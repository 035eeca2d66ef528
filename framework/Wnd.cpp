#include "framework/Wnd.h"

#include <commctrl.h>

#include <vector>

#include "framework/WinApp.h"

namespace {
constexpr UINT_PTR kSubclassId = 1;
// The window property that leads from a bound window to its object.
constexpr const wchar_t* kObjectProperty = L"Morvane.CWnd";
}

CWnd::~CWnd()
{
    if (m_hWnd)
        UnsubclassWindow();
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd)
{
    // Only for windows of this thread. The property can be read on any window, also on one
    // of another program (another copy of this one, say), where its value is no address in
    // this process, or of another thread, whose object may go at any moment.
    if (!hwnd || ::GetWindowThreadProcessId(hwnd, nullptr) != ::GetCurrentThreadId())
        return nullptr;
    return static_cast<CWnd*>(::GetPropW(hwnd, kObjectProperty));
}

BOOL CWnd::SubclassWindow(HWND hwnd)
{
    // Only a window of this thread, and only once: the property of another thread's window
    // is left alone.
    if (!hwnd || m_hWnd || ::GetWindowThreadProcessId(hwnd, nullptr) != ::GetCurrentThreadId() ||
        FromHandlePermanent(hwnd))
        return FALSE;
    if (!::SetPropW(hwnd, kObjectProperty, this))
        return FALSE;
    if (!::SetWindowSubclass(hwnd, SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this))) {
        ::RemovePropW(hwnd, kObjectProperty);
        return FALSE;
    }
    m_hWnd = hwnd;
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    return parent ? SubclassWindow(::GetDlgItem(parent->m_hWnd, static_cast<int>(id))) : FALSE;
}

HWND CWnd::UnsubclassWindow()
{
    HWND hwnd = m_hWnd;
    if (hwnd) {
        ::RemoveWindowSubclass(hwnd, SubclassProc, kSubclassId);
        ::RemovePropW(hwnd, kObjectProperty);
    }
    m_hWnd = nullptr;
    return hwnd;
}

CString AfxGetWindowText(HWND hwnd)
{
    const int length = ::GetWindowTextLengthW(hwnd);
    if (length <= 0)
        return CString();
    std::vector<wchar_t> text(static_cast<size_t>(length) + 1);
    const int got = ::GetWindowTextW(hwnd, text.data(), length + 1);
    return CString(text.data(), got > 0 ? got : 0);
}

int CWnd::MessageBox(const wchar_t* text, const wchar_t* caption, UINT type)
{
    if (!caption) {
        const CWinApp* app = AfxGetApp();
        if (app && !app->m_strAppName.IsEmpty())
            caption = app->m_strAppName;
    }
    return ::MessageBoxW(m_hWnd, text, caption, type);
}

LRESULT CALLBACK CWnd::SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                    DWORD_PTR refData)
{
    CWnd* self = reinterpret_cast<CWnd*>(refData);
    if (message == WM_NCDESTROY) {
        // The window goes; its object stays and can be bound again.
        self->UnsubclassWindow();
        return ::DefSubclassProc(hwnd, message, wParam, lParam);
    }
    const CurrentMessage outer = self->m_current;
    self->m_current = {message, wParam, lParam};
    const LRESULT result = self->WindowProc(message, wParam, lParam);
    self->m_current = outer;
    return result;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (ReflectToChild(message, wParam, lParam, &result))
        return result;
    if (OnWndMsg(message, wParam, lParam, &result))
        return result;
    return Default();
}

LRESULT CWnd::Default()
{
    return ::DefSubclassProc(m_hWnd, m_current.message, m_current.wParam, m_current.lParam);
}

bool CWnd::ReflectToChild(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message < WM_CTLCOLORMSGBOX || message > WM_CTLCOLORSTATIC)
        return false;
    CWnd* child = FromHandlePermanent(reinterpret_cast<HWND>(lParam));
    // The handler gets the CTLCOLOR_* kind in place of the child's handle.
    return child && child != this &&
           child->OnChildNotify(WM_REFLECT_CTLCOLOR, wParam, message - WM_CTLCOLORMSGBOX, result);
}

bool CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (!OnWndMsg(message, wParam, lParam, result))
        return false;
    // A control-colour answer without a brush is no answer.
    return message != WM_REFLECT_CTLCOLOR || *result != 0;
}

void DDX_Control(CDataExchange* pDX, int id, CWnd& control)
{
    if (!control.m_hWnd)
        control.SubclassDlgItem(static_cast<UINT>(id), pDX->m_pDlgWnd);
}

void DDX_Text(CDataExchange* pDX, int id, CString& value)
{
    HWND item = ::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, id);
    if (!item)
        return;
    const CString current = AfxGetWindowText(item);
    if (pDX->m_bSaveAndValidate)
        value = current;
    else if (current != value)
        ::SetWindowTextW(item, value);
}

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

INT_PTR CDialog::DoModal()
{
    // Without a parent of its own a dialog is owned by the application's main window, if
    // that is another window that exists.
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    if (!owner) {
        CWinApp* app = AfxGetApp();
        if (app && app->m_pMainWnd && app->m_pMainWnd != this)
            owner = app->m_pMainWnd->m_hWnd;
    }
    return ::DialogBoxParamW(AfxGetResourceHandle(), MAKEINTRESOURCEW(m_nIDTemplate), owner, DialogProc,
                             reinterpret_cast<LPARAM>(this));
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    if (m_hWnd)
        return FALSE;
    m_nIDTemplate = templateId;
    m_pParentWnd = parent;
    HWND hwnd = ::CreateDialogParamW(AfxGetResourceHandle(), MAKEINTRESOURCEW(templateId),
                                     parent ? parent->m_hWnd : nullptr, DialogProc, reinterpret_cast<LPARAM>(this));
    if (hwnd && m_hWnd != hwnd) {
        // Created, but not bound to this object.
        ::DestroyWindow(hwnd);
        return FALSE;
    }
    return hwnd != nullptr;
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hwnd, UINT message, WPARAM, LPARAM lParam)
{
    if (message != WM_INITDIALOG)
        return FALSE; // everything else has gone through the object's WindowProc first
    CDialog* self = reinterpret_cast<CDialog*>(lParam);
    if (!self->SubclassWindow(hwnd)) {
        ::EndDialog(hwnd, -1);
        return FALSE;
    }
    return self->OnInitDialog();
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::OnOK()
{
    UpdateData(TRUE);
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}
