#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "verdict/PathFunctions.h"

TEST(PathFunctions, NameFolderAndFolderName)
{
    struct Case {
        const wchar_t* path;
        const wchar_t* name;
        const wchar_t* folder;
        const wchar_t* folderName;
    };
    // A trailing separator gives an empty name, and a path without any separator has an empty
    // folder.
    const Case cases[] = {
        {L"C:\\Data\\report.pdf", L"report.pdf", L"C:\\Data", L"Data"},
        {L"C:\\boot.ini", L"boot.ini", L"C:", L"C:"},
        {L"C:/Data/x.bin", L"x.bin", L"C:/Data", L"Data"},
        {L"\\\\server\\share\\a.txt", L"a.txt", L"\\\\server\\share", L"share"},
        {L"a.txt", L"a.txt", L"", L""},
        {L"C:\\Data\\", L"", L"C:\\Data", L"Data"},
        {L"C:\\Data/mixed\\y", L"y", L"C:\\Data/mixed", L"mixed"},
        {L"", L"", L"", L""},
    };
    for (const Case& c : cases) {
        // Narrowing character by character is enough here because the paths in the table are
        // ASCII.
        SCOPED_TRACE(std::string(c.path, c.path + wcslen(c.path)));
        EXPECT_EQ(GetFileNameFromPath(c.path), c.name);
        EXPECT_EQ(GetFolderFromPath(c.path), c.folder);
        // C:\Data\report.pdf gives C:\Data and then Data, while C: has no separator and comes back
        // whole.
        EXPECT_EQ(GetFileNameFromPath(GetFolderFromPath(c.path)), c.folderName);
    }
}

TEST(Headline, NamesTheFileAndFolderAsLinks)
{
    EXPECT_EQ(HeadlineMarkup(L"C:\\Data\\report.pdf"),
              L"Below are the hashes for '<a href=\"file:\\C:\\Data\\report.pdf\">report.pdf</a>', "
              L"in folder '<a href=\"file:\\C:\\Data\">Data</a>'.");
    // A root folder has no backslash in its link; ShellTarget turns file:\C: into the drive's
    // root.
    EXPECT_EQ(HeadlineMarkup(L"C:\\boot.ini"),
              L"Below are the hashes for '<a href=\"file:\\C:\\boot.ini\">boot.ini</a>', "
              L"in folder '<a href=\"file:\\C:\">C:</a>'.");
    // Path characters are never read as format: '%' stays as it is.
    EXPECT_EQ(HeadlineMarkup(L"C:\\100%s\\a%d.txt"),
              L"Below are the hashes for '<a href=\"file:\\C:\\100%s\\a%d.txt\">a%d.txt</a>', "
              L"in folder '<a href=\"file:\\C:\\100%s\">100%s</a>'.");
}
