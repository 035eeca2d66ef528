// CFileDialog on the system's Common Item Dialog (IFileSaveDialog): its file types, its
// events, and the name and folder it proposes while it is open.
#include "framework/FileDialog.h"

#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <cwchar>

#include "framework/SystemCalls.h"

namespace {

// CLSID_FileSaveDialog, as the platform documents it; written here so that nothing depends
// on the GUID data of a static import library.
const CLSID kFileSaveDialog = {0xC0B4E2F3, 0xBA21, 0x4773, {0x8D, 0xBA, 0x33, 0x5E, 0xC9, 0x46, 0xEB, 0x8B}};
// SID_STopLevelBrowser: the service under which a file dialog hands out its shell browser.
const GUID kTopLevelBrowser = {0x4C96BE40, 0x915C, 0x11CF, {0x99, 0xD3, 0x00, 0xAA, 0x00, 0x4A, 0xE8, 0x37}};

// Owns one reference to a COM object.
template <class Interface>
class ComRef {
public:
    ComRef() = default;
    ~ComRef()
    {
        if (m_p)
            m_p->Release();
    }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;

    Interface* Get() const { return m_p; }
    Interface* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    // Where a function that hands out a reference puts it.
    Interface** Put() { return &m_p; }

private:
    Interface* m_p = nullptr;
};

// The shell item of a path, or nothing.
bool ShellItemOf(const std::wstring& path, ComRef<IShellItem>* item)
{
    return !path.empty() &&
           SUCCEEDED(AfxSHCreateItemFromParsingName(path.c_str(), nullptr, IID_PPV_ARGS(item->Put())));
}

// The file-system path of a shell item; empty when it has none.
std::wstring PathOf(IShellItem* item)
{
    PWSTR path = nullptr;
    if (!item || FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) || !path)
        return std::wstring();
    std::wstring result(path);
    AfxCoTaskMemFree(path);
    return result;
}

// Whether the dialog shows the folder now.
bool ShowsFolder(IFileDialog* dialog, IShellItem* folder)
{
    ComRef<IShellItem> current;
    int order = 1;
    return SUCCEEDED(dialog->GetFolder(current.Put())) && current &&
           current->Compare(folder, SICHINT_CANONICAL, &order) == S_OK && order == 0;
}

// Takes the open dialog's browser to the folder.
void BrowseTo(IFileDialog* dialog, IShellItem* folder)
{
    ComRef<IServiceProvider> services;
    ComRef<IShellBrowser> browser;
    if (FAILED(dialog->QueryInterface(IID_PPV_ARGS(services.Put()))) ||
        FAILED(services->QueryService(kTopLevelBrowser, IID_PPV_ARGS(browser.Put()))))
        return;
    PIDLIST_ABSOLUTE list = nullptr;
    if (FAILED(AfxSHGetIDListFromObject(folder, &list)))
        return;
    browser->BrowseObject(list, SBSP_SAMEBROWSER | SBSP_ABSOLUTE);
    AfxCoTaskMemFree(list);
}

// The file types of a filter whose parts are NUL-separated and which ends in an empty part:
// pointers into it.
std::vector<COMDLG_FILTERSPEC> FileTypes(const std::wstring& filter)
{
    std::vector<COMDLG_FILTERSPEC> types;
    const wchar_t* p = filter.c_str();
    while (*p) {
        const wchar_t* name = p;
        p += std::wcslen(p) + 1;
        if (!*p)
            break; // a name without a pattern
        types.push_back({name, p});
        p += std::wcslen(p) + 1;
    }
    return types;
}

// Whether the last part of the path has a dot: an extension, or a final dot by which the user
// asks for none.
// The older dialog's flags that have an option of the same meaning. The Common Item Dialog
// sets some of these options by default; the older one only when asked.
struct FlagOption {
    DWORD flag;
    FILEOPENDIALOGOPTIONS option;
};
constexpr FlagOption kFlagOptions[] = {
    {OFN_OVERWRITEPROMPT, FOS_OVERWRITEPROMPT},
    {OFN_PATHMUSTEXIST, FOS_PATHMUSTEXIST},
    {OFN_FILEMUSTEXIST, FOS_FILEMUSTEXIST},
    {OFN_NOREADONLYRETURN, FOS_NOREADONLYRETURN},
};

} // namespace

std::wstring SavePathWithExtension(const std::wstring& path, const std::wstring& typePattern,
                                   const std::wstring& defaultExtension)
{
    if (path.empty())
        return path;
    const size_t nameAt = path.find_last_of(L"\\/:");
    const size_t name = nameAt == std::wstring::npos ? 0 : nameAt + 1;
    if (name == path.size())
        return path;
    // "report." names "report": no extension, none added.
    if (path.back() == L'.') {
        size_t end = path.size();
        while (end > name && path[end - 1] == L'.')
            --end;
        return end > name ? path.substr(0, end) : path;
    }
    if (path.find(L'.', name) != std::wstring::npos)
        return path;
    // The type's first pattern, when it is "*.ext" with a plain extension.
    std::wstring extension = defaultExtension;
    const std::wstring first = typePattern.substr(0, typePattern.find(L';'));
    if (first.size() > 2 && first.compare(0, 2, L"*.") == 0 && first.find_first_of(L"*?.", 2) == std::wstring::npos)
        extension = first.substr(2);
    return extension.empty() ? path : path + L"." + extension;
}


// Hands the dialog's events to the CFileDialog. Lives on the stack of DoModalItemDialog,
// which outlives every reference the dialog holds.
class CFileDialog::ItemDialogEvents final : public IFileDialogEvents {
public:
    explicit ItemDialogEvents(CFileDialog& owner) : m_owner(owner) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IFileDialogEvents)) {
            *object = static_cast<IFileDialogEvents*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&m_references)); }
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(::InterlockedDecrement(&m_references)); }

    HRESULT STDMETHODCALLTYPE OnFileOk(IFileDialog* dialog) override
    {
        try {
            return m_owner.OnItemFileOk(dialog);
        } catch (...) {
            return S_FALSE; // nothing chosen: the dialog stays open
        }
    }
    HRESULT STDMETHODCALLTYPE OnTypeChange(IFileDialog* dialog) override
    {
        UINT index = 0;
        if (SUCCEEDED(dialog->GetFileTypeIndex(&index)) && index != 0)
            m_owner.m_ofn.nFilterIndex = index;
        try {
            m_owner.OnTypeChange();
        } catch (...) {
            // The proposal is not made; the dialog goes on as the user left it.
        }
        return S_OK;
    }
    // The dialog's own behaviour for the rest.
    HRESULT STDMETHODCALLTYPE OnFolderChanging(IFileDialog*, IShellItem*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnFolderChange(IFileDialog*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnSelectionChange(IFileDialog*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnShareViolation(IFileDialog*, IShellItem*, FDE_SHAREVIOLATION_RESPONSE*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE OnOverwrite(IFileDialog*, IShellItem*, FDE_OVERWRITE_RESPONSE*) override
    {
        return E_NOTIMPL;
    }

private:
    CFileDialog& m_owner;
    LONG m_references = 1;
};

void CFileDialog::SetFileName(const std::wstring& name)
{
    if (m_itemDialog) {
        m_itemDialog->SetFileName(name.c_str());
        return;
    }
    // A name longer than the buffer is cut short, as the constructor's.
    std::fill(m_fileName.begin(), m_fileName.end(), L'\0');
    name.copy(m_fileName.data(), std::min(name.size(), m_fileName.size() - 1));
}

void CFileDialog::SetFolder(const std::wstring& folder)
{
    if (!m_itemDialog) {
        m_initialFolder = folder;
        return;
    }
    ComRef<IShellItem> item;
    if (!ShellItemOf(folder, &item))
        return;
    // Windows goes to the folder at once; a dialog that only keeps it for its next opening
    // (Wine 8 does) is taken there through its browser.
    m_itemDialog->SetFolder(item.Get());
    if (!ShowsFolder(m_itemDialog, item.Get()))
        BrowseTo(m_itemDialog, item.Get());
}

HRESULT CFileDialog::OnItemFileOk(IFileDialog* dialog)
{
    ComRef<IShellItem> result;
    if (FAILED(dialog->GetResult(result.Put())))
        return S_OK; // the result is read again once the dialog has closed
    const std::wstring given = PathOf(result.Get());
    // Windows adds the chosen type's extension, or the default one, to a name without any;
    // Wine's dialog may leave it off under any type.
    std::wstring pattern;
    UINT index = 0;
    const std::vector<COMDLG_FILTERSPEC> types = FileTypes(m_filter);
    if (SUCCEEDED(dialog->GetFileTypeIndex(&index)) && index >= 1 && index <= types.size())
        pattern = types[index - 1].pszSpec;
    const std::wstring path = SavePathWithExtension(given, pattern, m_defaultExtension);
    if (path == given)
        return StorePathName(path) ? S_OK : S_FALSE;
    // The dialog asked about the name without the extension, if at all.
    if ((m_ofn.Flags & OFN_OVERWRITEPROMPT) && ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
        ComRef<IOleWindow> window;
        HWND owner = nullptr;
        if (SUCCEEDED(dialog->QueryInterface(IID_PPV_ARGS(window.Put()))))
            window->GetWindow(&owner);
        const size_t name = path.find_last_of(L"\\/");
        const std::wstring question =
            path.substr(name == std::wstring::npos ? 0 : name + 1) + L" already exists.\nDo you want to replace it?";
        if (::MessageBoxW(owner, question.c_str(), L"Confirm Save As", MB_YESNO | MB_ICONWARNING) != IDYES)
            return S_FALSE;
    }
    return StorePathName(path) ? S_OK : S_FALSE;
}

INT_PTR CFileDialog::DoModalItemDialog()
{
    // The events object outlives the dialog and every reference the dialog takes to it.
    ItemDialogEvents events(*this);
    ComRef<IFileSaveDialog> dialog;
    if (FAILED(AfxCoCreateInstance(kFileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(dialog.Put()))))
        return -1;
    const std::vector<COMDLG_FILTERSPEC> types = FileTypes(m_filter);
    if (!types.empty()) {
        if (FAILED(dialog->SetFileTypes(static_cast<UINT>(types.size()), types.data())))
            return -1;
        dialog->SetFileTypeIndex(m_ofn.nFilterIndex == 0 ? 1 : m_ofn.nFilterIndex);
    }
    if (!m_defaultExtension.empty())
        dialog->SetDefaultExtension(m_defaultExtension.c_str());
    if (m_fileName[0] != L'\0')
        dialog->SetFileName(m_fileName.data());
    if (m_ofn.lpstrTitle)
        dialog->SetTitle(m_ofn.lpstrTitle);
    ComRef<IShellItem> folder;
    if (ShellItemOf(m_initialFolder, &folder))
        dialog->SetFolder(folder.Get());
    FILEOPENDIALOGOPTIONS options = 0;
    if (FAILED(dialog->GetOptions(&options)))
        return -1;
    for (const FlagOption& f : kFlagOptions)
        options = (m_ofn.Flags & f.flag) ? (options | f.option) : (options & ~f.option);
    if (FAILED(dialog->SetOptions(options | FOS_FORCEFILESYSTEM)))
        return -1;
    DWORD cookie = 0;
    if (FAILED(dialog->Advise(&events, &cookie)))
        return -1;

    m_fileName[0] = L'\0';
    m_itemDialog = dialog.Get();
    const HRESULT shown = dialog->Show(m_ofn.hwndOwner);
    m_itemDialog = nullptr;
    UINT index = 0;
    if (SUCCEEDED(dialog->GetFileTypeIndex(&index)) && index != 0)
        m_ofn.nFilterIndex = index;
    if (SUCCEEDED(shown) && m_fileName[0] == L'\0') {
        ComRef<IShellItem> result;
        if (SUCCEEDED(dialog->GetResult(result.Put())))
            StorePathName(PathOf(result.Get()));
    }
    dialog->Unadvise(cookie);
    return SUCCEEDED(shown) && m_fileName[0] != L'\0' ? IDOK : IDCANCEL;
}
