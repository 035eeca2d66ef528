#pragma once
// The common Open and Save dialogs.
#include <windows.h>
#include <commdlg.h>

#include <string>
#include <vector>

#include "framework/String.h"

class CWnd;

class CFileDialog {
public:
    // filter: "Name|pattern|...||"; the framework adds the Explorer style to flags.
    explicit CFileDialog(BOOL openFileDialog, const wchar_t* defaultExtension = nullptr,
                         const wchar_t* fileName = nullptr,
                         DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         const wchar_t* filter = nullptr, CWnd* parent = nullptr);
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // IDOK or IDCANCEL; a failure of the dialog (such as a path too long) reads as IDCANCEL.
    INT_PTR DoModal();
    CString GetPathName() const { return CString(m_fileName.data()); }

    OPENFILENAMEW m_ofn{};

private:
    BOOL m_bOpenFileDialog;
    std::wstring m_filter;
    std::wstring m_defaultExtension;
    // The chosen path, NUL-terminated, with room for the longest path the system takes
    // (32767 characters and the terminator).
    std::vector<wchar_t> m_fileName;
};
