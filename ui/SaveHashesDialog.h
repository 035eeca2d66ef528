#pragma once
// The Save dialog of the results dialog: the hash report, or the checksum file of one digest
// beside the file (tool.zip.sha256), as the file type chosen in it says.
#include <cstddef>
#include <string>

#include "framework/FileDialog.h"

// The digest whose checksum file a type of the dialog saves, the types counted from 1 in the
// dialog's order; kNoChecksumDigest for the report, which comes first.
size_t SaveTypeDigest(UINT type);

class CSaveHashesDialog : public CFileDialog {
public:
    // For the file at path: it opens as the report's dialog always has, with the report's name,
    // default extension and folder.
    CSaveHashesDialog(const std::wstring& path, CWnd* parent);
    // The digest of the checksum file chosen, or kNoChecksumDigest for the report.
    size_t ChosenDigest() const { return SaveTypeDigest(GetFileTypeIndex()); }

protected:
    // A checksum file's type proposes <name>.<ext> in the file's own folder, where checkers
    // look for it; the report's type proposes the report's name again.
    void OnTypeChange() override;

private:
    std::wstring m_path;
};
