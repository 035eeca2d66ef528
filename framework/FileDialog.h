#pragma once
// The common Open and Save dialogs.
#include <windows.h>
#include <commdlg.h>

#include <string>
#include <vector>

#include "framework/String.h"

class CWnd;
struct IFileDialog;

// The path that a Save dialog saves to when it is given path under a file type of the pattern
// ("*.sha256", "*.txt;*.log", "*.*") with the default extension (without its dot): a name
// that has an extension keeps it; a name that ends in a dot is saved without one (the dots go,
// as the file system drops them); any other name takes the type's first extension, or the
// default extension under a type without one of its own ("*.*", "*", no pattern).
std::wstring SavePathWithExtension(const std::wstring& path, const std::wstring& typePattern,
                                   const std::wstring& defaultExtension);

class CFileDialog {
public:
    // filter: "Name|pattern|...||"; the framework adds the Explorer style to flags.
    explicit CFileDialog(BOOL openFileDialog, const wchar_t* defaultExtension = nullptr,
                         const wchar_t* fileName = nullptr,
                         DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         const wchar_t* filter = nullptr, CWnd* parent = nullptr);
    virtual ~CFileDialog() = default;
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // IDOK or IDCANCEL; a failure of the dialog (such as a path too long) reads as IDCANCEL.
    // A Save dialog is the system's Common Item Dialog (IFileSaveDialog, Windows Vista on),
    // which tells of every change of the file type; where that dialog cannot be made (no COM on
    // the thread, an older system) it is the dialog of GetSaveFileNameW, which tells of none. An
    // Open dialog is always the dialog of GetOpenFileNameW.
    INT_PTR DoModal();
    CString GetPathName() const { return CString(m_fileName.data()); }
    // The file type chosen, counted from 1 in the filter's order: after DoModal, and while the
    // dialog is open, the one it shows.
    UINT GetFileTypeIndex() const { return m_ofn.nFilterIndex; }

    OPENFILENAMEW m_ofn{};

protected:
    // The Common Item Dialog has opened, or the user has picked another file type in it
    // (GetFileTypeIndex tells which). SetFileName and SetFolder act on the open dialog here.
    virtual void OnTypeChange() {}
    // The name in the dialog's name box: the one it opens with, or, while it is open, at once.
    void SetFileName(const std::wstring& name);
    // The folder the dialog shows: the one it opens in, or, while it is open, at once. A folder
    // that the shell cannot name leaves the dialog where it is.
    void SetFolder(const std::wstring& folder);

private:
    class ItemDialogEvents;

    // The Common Item Dialog: IDOK or IDCANCEL, or -1 when it cannot be made.
    INT_PTR DoModalItemDialog();
    // The chosen file, as the dialog gives it in OnFileOk, with the default extension added
    // where the dialog left the name without any; S_FALSE keeps the dialog open.
    HRESULT OnItemFileOk(IFileDialog* dialog);
    // The chosen path into the path buffer; false when it does not fit.
    bool StorePathName(const std::wstring& path);

    BOOL m_bOpenFileDialog;
    std::wstring m_filter;
    std::wstring m_defaultExtension;
    std::wstring m_initialFolder;
    // The chosen path, NUL-terminated, with room for the longest path the system takes
    // (32767 characters and the terminator).
    std::vector<wchar_t> m_fileName;
    // The Common Item Dialog while it is open.
    IFileDialog* m_itemDialog = nullptr;
};
