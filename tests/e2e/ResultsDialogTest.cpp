// The program as its user meets it: Morvane.exe in a real window, real files, real input.
#include <gtest/gtest.h>

#include <set>

#include "Harness.h"
#include "TestClipboard.h"
#include "TestFiles.h"
#include "res/resource.h"

namespace {

const wchar_t kCaption[] = L"Quillfen Morvane";
const wchar_t kAbcMD5[] = L"900150983CD24FB0D6963F7D28E17F72";
const wchar_t kAbcSHA[] = L"A9993E364706816ABA3E25717850C26C9CD0D89D";
// NIST's SHA-256 example for "abc".
const wchar_t kAbcSHA256[] = L"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
// The two literals join into one string of 64 + 64 = 128 digits. A comma between them would break
// the declaration.
const wchar_t kAbcSHA512[] = L"DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A"
                            L"2192992A274FC1A836BA3C23A3FEEBBD454D4423643CE80E2A9AC94FA54CA49F";

// Builds the whole headline, markup included, so callers compare it character for character. For
// the path C:\t\abc.txt the first link reads file:\C:\t\abc.txt, with a single backslash after the
// colon, and the second link holds the folder without a trailing backslash.
std::wstring HeadlineFor(const std::wstring& path, const std::wstring& name, const std::wstring& folder,
                         const std::wstring& folderName)
{
    return L"Below are the hashes for '<a href=\"file:\\" + path + L"\">" + name + L"</a>', in folder '<a href=\"file:\\" +
           folder + L"\">" + folderName + L"</a>'.";
}

// Show() fills this by position, so the order here must match the order of its ItemText calls. All
// four are strings, so a swap would still compile and only mix up the results.
struct Shown {
    std::wstring md5, sha, headline, sha256;
};

// Runs Morvane with the arguments, reads what the dialog shows and closes it with OK.
Shown Show(const std::wstring& arguments)
{
    // The texts are copied into a Shown while the dialog is still up, because its controls are
    // gone once OK has ended the program. Each call runs a process of its own, so no state carries
    // over between cases.
    MorvaneProcess morvane(arguments);
    HWND dialog = morvane.WaitForDialog(kCaption);
    if (!dialog) {
        // ASSERT_TRUE returns without a value and cannot stand in a function that returns one. The
        // failure is recorded here and the caller gets empty strings.
        ADD_FAILURE() << "no results dialog";
        return {};
    }
    Shown shown{ItemText(dialog, IDC_MD5_EDIT), ItemText(dialog, IDC_SHA_EDIT), ItemText(dialog, IDC_HEADLINE),
                ItemText(dialog, IDC_SHA256_EDIT)};
    ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    // Not fatal: the texts already read still go back to the caller for its own checks.
    EXPECT_TRUE(morvane.WaitForExit());
    return shown;
}

} // namespace

// Unlike the tests built on Show(), this one reads the controls itself, since it also covers
// SHA-512, the link labels and the Save button, and it ends the program with a mouse click instead
// of a posted IDOK.
TEST(Smoke, FileOnTheCommandLineShowsItsDigests)
{
    TempDir dir;
    const std::wstring path = dir.Write(L"abc.txt", "abc");
    MorvaneProcess morvane(Quote(path));
    HWND dialog = morvane.WaitForDialog(kCaption);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(ItemText(dialog, IDC_MD5_EDIT), kAbcMD5);
    EXPECT_EQ(ItemText(dialog, IDC_SHA_EDIT), kAbcSHA);
    EXPECT_EQ(ItemText(dialog, IDC_SHA256_EDIT), kAbcSHA256);
    EXPECT_EQ(ItemText(dialog, IDC_SHA512_EDIT), kAbcSHA512);
    EXPECT_EQ(ItemText(dialog, IDC_MD5_LINK), L"<a msg=\"MD5\">MD5</a>");
    EXPECT_EQ(ItemText(dialog, IDC_SHA_LINK), L"<a msg=\"SHA\">SHA</a>");
    EXPECT_EQ(ItemText(dialog, IDC_SHA256_LINK), L"<a msg=\"SHA-256\">SHA-256</a>");
    EXPECT_EQ(ItemText(dialog, IDC_SHA512_LINK), L"<a msg=\"SHA-512\">SHA-512</a>");
    EXPECT_EQ(ItemText(dialog, IDC_SAVE), L"&Save...");
    // The artefact a person looks at.
    SaveScreenshot(dialog, TestBinaryFolder() + L"\\results-dialog.bmp");
    ClickAt(Centre(::GetDlgItem(dialog, IDOK)));
    // A plain if instead of EXPECT_TRUE, so that the screenshot is taken while the dialog that
    // ignored the click is still there.
    if (!morvane.WaitForExit()) {
        SaveScreenshot(dialog, TestBinaryFolder() + L"\\smoke-failure.bmp");
        ADD_FAILURE() << "a click on OK did not end the program";
    }
}

TEST(ResultsDialog, NamesWithSpacesPercentAndNonLatinLetters)
{
    TempDir dir;
    // The second name holds %s and %d, which would come out changed if the headline were made by
    // using the name as a printf format. The third mixes Cyrillic and Chinese letters, which no
    // single-byte code page holds together.
    for (const wchar_t* name : {L"name with spaces.txt", L"100%s %d done.txt", L"\u0444\u0430\u0439\u043B \u6587\u4EF6.txt"}) {
        const std::wstring path = dir.Write(name, "abc");
        const Shown shown = Show(Quote(path));
        EXPECT_EQ(shown.md5, kAbcMD5);
        EXPECT_EQ(shown.sha, kAbcSHA);
        // The part after the last backslash: C:\t\x gives x.
        const std::wstring folderName = dir.Path().substr(dir.Path().find_last_of(L'\\') + 1);
        EXPECT_EQ(shown.headline, HeadlineFor(path, name, dir.Path(), folderName));
    }
}

TEST(ResultsDialog, CommandLineCases)
{
    TempDir dir;
    const std::wstring abc = dir.Write(L"abc.txt", "abc");
    const std::wstring other = dir.Write(L"other.bin", "message digest");
    const std::wstring empty = dir.Write(L"empty.dat", "");
    const std::wstring notes = dir.Write(L"notes.txt", "abc");
    // Only the path is composed; nothing is written there, so the file does not exist.
    const std::wstring missing = dir / L"missing.txt";
    const std::wstring longName = dir.Write(L"a rather long file name.text", "abc");
    wchar_t shortName[MAX_PATH] = {};
    ::GetShortPathNameW(longName.c_str(), shortName, MAX_PATH);
    // On a volume without 8.3 names the short form equals the long one, and the last case would
    // then be an ordinary path that proves nothing.
    ASSERT_NE(std::wstring(shortName), longName) << "the file system gives no short names";
    // The program's working folder is this test's, so "-notes.txt" would be relative: give
    // the minus before a full path instead.
    struct Case {
        const char* what;
        std::wstring arguments;
        std::wstring path;
        std::wstring md5;
        std::wstring sha;
        std::wstring sha256; // sha256sum's output, in uppercase
    };
    // An empty file has the well-known digests of zero bytes, while a missing file and a folder
    // show blank boxes, so the two outcomes stay distinct. The path column is what the headline
    // must name, even where nothing could be digested; for the minus case it is the path without
    // the minus.
    const Case cases[] = {
        {"two files: the last counts", Quote(abc) + L" " + Quote(other), other, L"F96B697D7CB7938D525A2F31AAF161D0",
         L"C12252CEDA8BE8994D5FA0290A47231C1D16AAE3",
         L"F7846F55CF23E14EEBEAB5B4E1550CAD5B509E3348FBC4EFA3A1413D393CB650"},
        {"a leading minus is dropped", L"\"-" + notes + L"\"", notes, kAbcMD5, kAbcSHA, kAbcSHA256},
        {"an empty file", Quote(empty), empty, L"D41D8CD98F00B204E9800998ECF8427E",
         L"DA39A3EE5E6B4B0D3255BFEF95601890AFD80709",
         L"E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"},
        {"a missing file", Quote(missing), missing, L"", L"", L""},
        {"a folder", Quote(dir.Path()), dir.Path(), L"", L"", L""},
        {"a short (8.3) path is shown in its long form", Quote(shortName), longName, kAbcMD5, kAbcSHA, kAbcSHA256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Shown shown = Show(c.arguments);
        EXPECT_EQ(shown.md5, c.md5);
        EXPECT_EQ(shown.sha, c.sha);
        EXPECT_EQ(shown.sha256, c.sha256);
        // Splits the expected path for the headline: C:\t\abc.txt gives the folder C:\t, the name
        // abc.txt from position 4 + 1, and the folder name t. In the folder case the temporary
        // folder itself takes the name's place and its parent the folder's.
        const std::wstring folder = c.path.substr(0, c.path.find_last_of(L'\\'));
        EXPECT_EQ(shown.headline, HeadlineFor(c.path, c.path.substr(folder.size() + 1), folder,
                                              folder.substr(folder.find_last_of(L'\\') + 1)));
    }
}

TEST(ResultsDialog, TheThreeDigestsOfFilesAcrossReadBlocks)
{
    // Bytes (i * 7 + 3) % 251; the digests are md5sum's, sha1sum's and sha256sum's output.
    TempDir dir;
    struct Case {
        size_t size;
        const wchar_t* md5;
        const wchar_t* sha;
        const wchar_t* sha256;
    };
    // 65537 is 64 KiB plus one byte and the other size is 5 MiB plus three, so both files end in a
    // short tail after whole power-of-two blocks. The pattern repeats every 251 bytes, which
    // shifts it by 25 bytes from one 64 KiB block to the next, so a block read twice or out of
    // order changes the digests.
    const Case cases[] = {
        {65537, L"AEE9CB2207B1E3A628184D48FB50882B", L"C7BBFEECBC8AB8490097BD322FE601A74966770A",
         L"1F97534600BC110BC61E3D51829DEADEF8A1EC24E00BB2BECC3F9F75B9527E79"},
        {5 * 1048576 + 3, L"F2201659B05A4ED3CDED7B19D3D1CA94", L"BC34A5F06651F637A6315AD7C5D7B0EFE8F5B1F5",
         L"C265D32D8012D33B0EEC8040AB3567F3F720F6F4FB35C05CBEB6D6B8B55BB31E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // The size is part of the name, as in "pattern 65537.bin", so each case has its own file.
        const Shown shown = Show(Quote(dir.Write(L"pattern " + std::to_wstring(c.size) + L".bin", PatternBytes(c.size))));
        EXPECT_EQ(shown.md5, c.md5);
        EXPECT_EQ(shown.sha, c.sha);
        EXPECT_EQ(shown.sha256, c.sha256);
    }
}

TEST(ResultsDialog, UnquotedPathWithBlanksUsesThePieceAfterTheLastBlank)
{
    TempDir dir;
    dir.Write(L"first part.txt", "message digest");
    dir.Write(L"part.txt", "abc");
    // Unquoted: "...\first" and "part.txt" arrive as two parameters; a full path for the
    // second piece comes from the working folder, so run there.
    wchar_t previous[MAX_PATH];
    ::GetCurrentDirectoryW(MAX_PATH, previous);
    ::SetCurrentDirectoryW(dir.Path().c_str());
    // Quote() is left out on purpose. The two files differ in content, so the MD5 tells which was
    // read: "abc" for part.txt, "message digest" for "first part.txt". The working folder belongs
    // to the whole test process and is put back right after, before any check.
    const Shown shown = Show(dir.Path() + L"\\first part.txt");
    ::SetCurrentDirectoryW(previous);
    EXPECT_EQ(shown.md5, kAbcMD5);
    EXPECT_NE(shown.headline.find(L">part.txt</a>"), std::wstring::npos);
}

TEST(ResultsDialog, OkEscapeAndTheCloseBoxEndTheProgram)
{
    TempDir dir;
    const std::wstring path = Quote(dir.Write(L"abc.txt", "abc"));
    // Each key ends the program, so each gets a fresh process. The dialog is activated first so
    // that the key press reaches it.
    for (WORD key : {VK_ESCAPE, VK_RETURN}) {
        MorvaneProcess morvane(path);
        HWND dialog = morvane.WaitForDialog(kCaption);
        ASSERT_TRUE(dialog);
        Activate(dialog);
        PressKey(key);
        EXPECT_TRUE(morvane.WaitForExit()) << "key " << key;
    }
    {
        MorvaneProcess morvane(path);
        HWND dialog = morvane.WaitForDialog(kCaption);
        ASSERT_TRUE(dialog);
        const POINT closeBox = CloseBox(dialog);
        // The dialog itself confirms that the point lies on its close box, so a wrong position
        // fails here and not as an unexplained timeout after the click. WM_NCHITTEST takes screen
        // coordinates.
        const LRESULT hit = ::SendMessageW(dialog, WM_NCHITTEST, 0, MAKELPARAM(closeBox.x, closeBox.y));
        ASSERT_EQ(hit, HTCLOSE);
        ClickAt(closeBox);
        EXPECT_TRUE(morvane.WaitForExit()) << "close box";
    }
}

TEST(OpenDialog, CancelEndsTheProgramWithoutAnotherWindow)
{
    // With no file on the command line the program asks for one through the Open dialog.
    MorvaneProcess morvane(L"");
    HWND open = morvane.WaitForDialog(L"Open");
    ASSERT_TRUE(open);
    Activate(open);
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(morvane.WaitForExit());
    EXPECT_TRUE(morvane.Windows().empty());
}

TEST(OpenDialog, ANameChosenThereIsDigestedAndAMissingOneShowsEmptyDigests)
{
    TempDir dir;
    const std::wstring abc = dir.Write(L"chosen file.txt", "abc");
    for (const std::wstring& typed : {abc, dir / L"does not exist.txt"}) {
        MorvaneProcess morvane(L"");
        HWND open = morvane.WaitForDialog(L"Open");
        ASSERT_TRUE(open);
        ASSERT_TRUE(ChooseInOpenDialog(open, typed));
        HWND dialog = morvane.WaitForDialog(kCaption, 10000);
        // The screenshot must come before the ASSERT_TRUE below, which leaves the test at once.
        if (!dialog)
            SaveScreenshot(open, TestBinaryFolder() + L"\\open-dialog-failure.bmp");
        ASSERT_TRUE(dialog);
        const bool exists = typed == abc;
        EXPECT_EQ(ItemText(dialog, IDC_MD5_EDIT), exists ? kAbcMD5 : L"");
        EXPECT_EQ(ItemText(dialog, IDC_SHA_EDIT), exists ? kAbcSHA : L"");
        // The closing quote is part of the search, so a longer path that merely starts with the
        // typed one does not match.
        EXPECT_NE(ItemText(dialog, IDC_HEADLINE).find(L"file:\\" + typed + L"\""), std::wstring::npos);
        ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(morvane.WaitForExit());
    }
}

namespace {
// Every key and value name under a registry key, with the data's size and type.
void Snapshot(HKEY root, const std::wstring& path, std::set<std::wstring>& out)
{
    // Walks the tree depth first and adds one string per key and per value; a 4-byte DWORD named N
    // under Software\X becomes "Software\X = N 4/4". A key that is missing or cannot be opened
    // adds nothing.
    HKEY key;
    if (::RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    out.insert(path);
    wchar_t name[512];
    for (DWORD i = 0;; ++i) {
        // The length goes in as the buffer's size and comes back as the name's length, so it must
        // be set anew for each call. With no data buffer given, the call still reports the data's
        // size.
        DWORD length = 512, type = 0, size = 0;
        if (::RegEnumValueW(key, i, name, &length, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            break;
        out.insert(path + L" = " + name + L" " + std::to_wstring(type) + L"/" + std::to_wstring(size));
    }
    // The subkeys' names are gathered first and the key is closed before the recursion, so only
    // one handle is open at a time however deep the tree goes.
    std::vector<std::wstring> children;
    for (DWORD i = 0;; ++i) {
        DWORD length = 512;
        if (::RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        children.push_back(path.empty() ? name : path + L"\\" + name);
    }
    ::RegCloseKey(key);
    for (const std::wstring& child : children)
        Snapshot(root, child, out);
}
} // namespace

TEST(ResultsDialog, AWholeRunWritesNothingToTheRegistry)
{
    TempDir dir;
    const std::wstring path = Quote(dir.Write(L"abc.txt", "abc"));
    // Both snapshots must cover the same roots, with nothing but the program's run between them.
    // If the second root does not exist it adds nothing; were the run to create it, its path would
    // turn up as new.
    std::set<std::wstring> before, after;
    Snapshot(HKEY_CURRENT_USER, L"Software", before);
    Snapshot(HKEY_LOCAL_MACHINE, L"Software\\Quillfen", before);
    Show(path);
    Snapshot(HKEY_CURRENT_USER, L"Software", after);
    Snapshot(HKEY_LOCAL_MACHINE, L"Software\\Quillfen", after);
    for (const std::wstring& entry : after)
        EXPECT_TRUE(before.count(entry)) << "new: " << std::string(entry.begin(), entry.end());
    // The second direction catches deletions. A value whose type or size changed shows up in both
    // loops, once as new and once as gone.
    for (const std::wstring& entry : before)
        EXPECT_TRUE(after.count(entry)) << "gone: " << std::string(entry.begin(), entry.end());
}

TEST(ResultsDialog, LinkNotificationsFromAnotherProgramAreIgnored)
{
    TempDir dir;
    MorvaneProcess morvane(Quote(dir.Write(L"abc.txt", "abc")));
    HWND dialog = morvane.WaitForDialog(kCaption);
    ASSERT_TRUE(dialog);
    // A known text that must still be there after the messages; any copy they set off would
    // replace it.
    ClipboardPutUnicode(L"left as it was");
    // The labels' message with wParam as no pointer, as a pointer of this process and as
    // nothing, posted and sent.
    const UINT linkNotify = WM_APP + 1;
    static const wchar_t md5[] = L"MD5";
    // The address of md5 means something only in this process, not in the program that receives
    // it. The send has a time limit, so a program that hangs cannot hang the test.
    for (WPARAM wParam : {WPARAM(0x10), reinterpret_cast<WPARAM>(md5), WPARAM(0)}) {
        ::PostMessageW(dialog, linkNotify, wParam, 0);
        DWORD_PTR result = 0;
        ::SendMessageTimeoutW(dialog, linkNotify, wParam, 0, SMTO_ABORTIFHUNG, 5000, &result);
    }
    Settle(1000);
    // A wait of zero only asks whether the program has ended. The pause before it leaves time for
    // the posted messages to be handled.
    EXPECT_FALSE(morvane.WaitForExit(0)) << "the program ended";
    DWORD_PTR result = 0;
    // WM_NULL does nothing, so an answer shows just that the dialog still handles messages.
    EXPECT_TRUE(::SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result)) << "no answer";
    EXPECT_EQ(ClipboardAnsi(), "left as it was");
    EXPECT_EQ(ItemText(dialog, IDC_MD5_EDIT), kAbcMD5);
    // A real click still copies.
    RECT r{};
    ::GetWindowRect(::GetDlgItem(dialog, IDC_MD5_LINK), &r);
    ClickAt(POINT{r.right - 6, (r.top + r.bottom) / 2});
    // Polled, because the program makes the copy in its own time after the click.
    EXPECT_TRUE(WaitUntil([] { return ClipboardAnsi() == "900150983CD24FB0D6963F7D28E17F72"; })) << ClipboardAnsi();
    ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(morvane.WaitForExit());
}
