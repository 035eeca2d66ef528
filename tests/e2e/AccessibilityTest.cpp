// The results dialog without colour, without a mouse and through a screen reader's eyes:
// the verdict marks, the keyboard, and what the accessibility interface tells another
// program.
#include <gtest/gtest.h>

#include <oleacc.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>

#include "Harness.h"
#include "TestAccessible.h"
#include "TestClipboard.h"
#include "TestFiles.h"
#include "res/resource.h"

namespace {

// The digests of the three bytes "abc", the content of the file each test opens, in the uppercase
// the boxes show. Their lengths of 32, 40 and 64 digits matter as well: a clipboard text of one
// length is expected to change only the box of that length.
const wchar_t kMD5[] = L"900150983CD24FB0D6963F7D28E17F72";
const wchar_t kSHA[] = L"A9993E364706816ABA3E25717850C26C9CD0D89D";
const wchar_t kSHA256[] = L"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
// Narrow texts, because the copies are compared with what ClipboardAnsi returns.
const char kSHA256Ansi[] = "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
const char kSHA512Ansi[] = "DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A"
                           "2192992A274FC1A836BA3C23A3FEEBBD454D4423643CE80E2A9AC94FA54CA49F";
// The verdict colours are matched on the screen, so they have to equal what the dialog draws. The
// neutral colour is not fixed here: SetUp asks the system for it.
const COLORREF kGreen = RGB(4, 124, 5);
const COLORREF kRed = RGB(186, 75, 20);

std::string Rgb(COLORREF c)
{
    return "RGB(" + std::to_string(GetRValue(c)) + "," + std::to_string(GetGValue(c)) + "," +
           std::to_string(GetBValue(c)) + ")";
}

// Each true adds one, so this is the number of pixels set in a mask.
size_t Count(const std::vector<bool>& mask)
{
    size_t n = 0;
    for (bool b : mask)
        n += b;
    return n;
}

// Each test gets its own running program, opened on a file that holds "abc". A null m_dialog means
// there is no dialog left to close, either because SetUp found none or because the test ended the
// program itself.
class Accessibility : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Emptied before the program starts, so that a digest left by an earlier test cannot give
        // a verdict at once: several tests rely on starting neutral.
        ClipboardEmpty();
        m_morvane = std::make_unique<MorvaneProcess>(Quote(m_dir.Write(L"abc.txt", "abc")));
        m_dialog = m_morvane->WaitForDialog(L"Quillfen Morvane");
        ASSERT_TRUE(m_dialog);
        m_neutral = ::GetSysColor(COLOR_WINDOWTEXT);
    }
    void TearDown() override
    {
        // TearDown runs even after a fatal failure in SetUp, when there may be no dialog.
        if (!m_dialog)
            return;
        // Taken before OK is posted, while the dialog is still there to be drawn.
        if (HasFailure())
            SaveScreenshot(m_dialog, TestBinaryFolder() + L"\\accessibility-failure.bmp");
        ::PostMessageW(m_dialog, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(m_morvane->WaitForExit());
    }

    HWND Item(int id) const { return ::GetDlgItem(m_dialog, id); }

    // The room beside a digest box, between it and the dialog's right edge, where its mark
    // stands; in the dialog's client coordinates.
    RECT Beside(int id) const
    {
        // GetWindowRect answers in screen coordinates, and mapping two points converts both
        // corners. A box at (80,40)-(300,54) in a client area 340 wide gives the strip
        // (300,40)-(340,54).
        RECT box{}, room{};
        ::GetWindowRect(Item(id), &box);
        ::MapWindowPoints(nullptr, m_dialog, reinterpret_cast<POINT*>(&box), 2);
        ::GetClientRect(m_dialog, &room);
        return RECT{box.right, box.top, room.right, box.bottom};
    }
    // The pixels beside the box drawn in the colour.
    std::vector<bool> Mark(int id, COLORREF colour) const { return PixelsOfColour(m_dialog, Beside(id), colour); }

    // Waits for a box to show the colour in its text and a mark of it (or no mark at all,
    // for the neutral colour) in its margin.
    ::testing::AssertionResult Shows(int id, COLORREF colour) const
    {
        // Kept outside the lambda so that, when the wait runs out, the message tells what the last
        // attempt saw.
        COLORREF ink = 0;
        size_t marked = 0, other = 0;
        if (WaitUntil([&] {
                ink = InkColour(Item(id), {kGreen, kRed, m_neutral});
                marked = Count(Mark(id, colour));
                // Green is checked against red, and the other colours against green, so a mark
                // left over from an earlier verdict keeps the wait going.
                other = Count(Mark(id, colour == kGreen ? kRed : kGreen));
                // A verdict needs at least 12 pixels of its colour, so 11 stray ones do not pass
                // for a mark. Neutral needs none of the text colour in the margin.
                const bool markRight = colour == m_neutral ? marked == 0 : marked >= 12;
                // Text and mark must be right in the same attempt. The dialog repaints in its own
                // process after the clipboard changes, hence the polling rather than a single
                // look.
                return ink == colour && markRight && other == 0;
            }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "text " << Rgb(ink) << " (want " << Rgb(colour) << "), " << marked
                                             << " mark pixels of that colour, " << other << " of the other verdict's";
    }

    TempDir m_dir;
    std::unique_ptr<MorvaneProcess> m_morvane;
    HWND m_dialog = nullptr;
    COLORREF m_neutral = 0;
};

} // namespace

TEST_F(Accessibility, TabToMD5AndEnterCopiesItAndTheBoxShowsGreenWithItsMark)
{
    ClipboardPutUnicode(L"something else");
    Activate(m_dialog);
    // The Tab presses below are counted from OK, so the test cannot go on from another start.
    ASSERT_TRUE(WaitUntil([this] { return FocusIn(m_dialog) == Item(IDOK); })) << "the focus starts on OK";
    // OK, then the headline's two links, then "MD5".
    std::vector<HWND> seen;
    for (int i = 0; i < 3; ++i) {
        PressKey(VK_TAB);
        seen.push_back(FocusIn(m_dialog));
    }
    // The headline appears twice because its two links live in one window: the first Tab between
    // them moves the focus inside the control, not to another one.
    EXPECT_EQ(seen, (std::vector<HWND>{Item(IDC_HEADLINE), Item(IDC_HEADLINE), Item(IDC_MD5_LINK)}));
    SaveScreenshot(m_dialog, TestBinaryFolder() + L"\\keyboard-focus-md5.bmp");
    PressKey(VK_RETURN);
    EXPECT_TRUE(WaitUntil([] { return ClipboardAnsi() == "900150983CD24FB0D6963F7D28E17F72"; }))
        << ClipboardAnsi();
    // Copying a digest puts it on the clipboard, where it is judged like any other text, so the
    // box just copied turns green and the other stays neutral.
    EXPECT_TRUE(Shows(IDC_MD5_EDIT, kGreen));
    EXPECT_TRUE(Shows(IDC_SHA_EDIT, m_neutral));
    // Enter in a dialog normally goes to the default button, which would close this one. The link
    // has to take the key itself.
    EXPECT_TRUE(::IsWindow(m_dialog)) << "Enter pressed OK";
    SaveScreenshot(m_dialog, TestBinaryFolder() + L"\\verdict-match.bmp");

    // Two more Tabs reach "SHA"; Space does what a click does.
    Settle(500);
    PressKey(VK_TAB);
    // The digest boxes are Tab stops too, standing between one row's link and the next.
    EXPECT_EQ(FocusIn(m_dialog), Item(IDC_MD5_EDIT));
    PressKey(VK_TAB);
    EXPECT_EQ(FocusIn(m_dialog), Item(IDC_SHA_LINK));
    PressKey(VK_SPACE);
    EXPECT_TRUE(WaitUntil([] { return ClipboardAnsi() == "A9993E364706816ABA3E25717850C26C9CD0D89D"; }))
        << ClipboardAnsi();
    EXPECT_TRUE(Shows(IDC_SHA_EDIT, kGreen));
    // The clipboard now holds 40 digits, so MD5 goes back to neutral rather than to red.
    EXPECT_TRUE(Shows(IDC_MD5_EDIT, m_neutral));

    // Shift+Tab goes back the same way.
    PressShifted(VK_TAB);
    EXPECT_EQ(FocusIn(m_dialog), Item(IDC_MD5_EDIT));
    PressShifted(VK_TAB);
    EXPECT_EQ(FocusIn(m_dialog), Item(IDC_MD5_LINK));
}

TEST_F(Accessibility, TabReachesSHA256AfterSHA1AndEnterAndSpaceCopyIt)
{
    ClipboardPutUnicode(L"something else");
    Activate(m_dialog);
    ASSERT_TRUE(WaitUntil([this] { return FocusIn(m_dialog) == Item(IDOK); })) << "the focus starts on OK";
    std::vector<HWND> seen;
    // Two stops in the headline, two each in the MD5 and SHA rows, then the SHA-256 link: 2 + 2 +
    // 2 + 1 = 7.
    for (int i = 0; i < 7; ++i) {
        PressKey(VK_TAB);
        seen.push_back(FocusIn(m_dialog));
    }
    EXPECT_EQ(seen, (std::vector<HWND>{Item(IDC_HEADLINE), Item(IDC_HEADLINE), Item(IDC_MD5_LINK), Item(IDC_MD5_EDIT),
                                       Item(IDC_SHA_LINK), Item(IDC_SHA_EDIT), Item(IDC_SHA256_LINK)}));
    SaveScreenshot(m_dialog, TestBinaryFolder() + L"\\keyboard-focus-sha256.bmp");
    PressKey(VK_RETURN);
    EXPECT_TRUE(WaitUntil([] { return ClipboardAnsi() == kSHA256Ansi; })) << ClipboardAnsi();
    EXPECT_TRUE(Shows(IDC_SHA256_EDIT, kGreen));
    EXPECT_TRUE(Shows(IDC_MD5_EDIT, m_neutral));
    EXPECT_TRUE(Shows(IDC_SHA_EDIT, m_neutral));
    EXPECT_TRUE(::IsWindow(m_dialog)) << "Enter pressed OK";

    // On to its box, the SHA-512 row and the Save button; back again, and Space does what a
    // click does.
    PressKey(VK_TAB);
    EXPECT_EQ(FocusIn(m_dialog), Item(IDC_SHA256_EDIT));
    PressKey(VK_TAB);
    EXPECT_EQ(FocusIn(m_dialog), Item(IDC_SHA512_LINK));
    PressKey(VK_TAB);
    EXPECT_EQ(FocusIn(m_dialog), Item(IDC_SHA512_EDIT));
    PressKey(VK_TAB);
    EXPECT_EQ(FocusIn(m_dialog), Item(IDC_SAVE)) << "the SHA-512 box kept the Tab key";
    // Back from Save over the SHA-512 box, its link and the SHA-256 box to the SHA-256 link.
    for (int i = 0; i < 4; ++i)
        PressShifted(VK_TAB);
    EXPECT_EQ(FocusIn(m_dialog), Item(IDC_SHA256_LINK));
    Settle(500);
    // 64 digits that are not this file's SHA-256. The box is green from the copy by Enter, so it
    // is turned red first: only then does green after Space show that Space copied.
    ClipboardPutUnicode(std::wstring(64, L'7'));
    EXPECT_TRUE(Shows(IDC_SHA256_EDIT, kRed));
    Settle(500);
    PressKey(VK_SPACE);
    EXPECT_TRUE(WaitUntil([] { return ClipboardAnsi() == kSHA256Ansi; })) << ClipboardAnsi();
    EXPECT_TRUE(Shows(IDC_SHA256_EDIT, kGreen));
}

TEST_F(Accessibility, TheSHA512BoxIsJudgedCopiesOneWordAndLeavesEnterToTheDialog)
{
    // A SHA-512 copied from a page, in lowercase, turns its box green and no other.
    std::string lower = kSHA512Ansi;
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    ClipboardPutAnsi(lower);
    EXPECT_TRUE(Shows(IDC_SHA512_EDIT, kGreen));
    EXPECT_TRUE(Shows(IDC_SHA256_EDIT, m_neutral));
    // Ctrl+C in the box copies what it shows: one word of 128 digits, with no line break
    // where the box wraps it.
    Activate(m_dialog);
    ClickAt(Centre(Item(IDC_SHA512_EDIT)));
    ASSERT_TRUE(WaitUntil([this] { return FocusIn(m_dialog) == Item(IDC_SHA512_EDIT); }));
    ::SendMessageW(Item(IDC_SHA512_EDIT), EM_SETSEL, 0, -1);
    // Replaces the lowercase digest, so the uppercase one expected below can only come from the
    // box.
    ClipboardPutUnicode(L"something else");
    PressHolding(VK_CONTROL, 'C');
    EXPECT_TRUE(WaitUntil([] { return ClipboardAnsi() == kSHA512Ansi; })) << ClipboardAnsi();
    // Selected, the text is drawn in the selection's colours: the verdict's shows once it is not.
    ::SendMessageW(Item(IDC_SHA512_EDIT), EM_SETSEL, 0, 0);
    EXPECT_TRUE(Shows(IDC_SHA512_EDIT, kGreen));
    // Enter in the box presses OK, as in the one-line boxes.
    PressKey(VK_RETURN);
    EXPECT_TRUE(m_morvane->WaitForExit()) << "Enter in the SHA-512 box did not press OK";
    // The program has ended, so TearDown must not post to its window or wait for it again.
    m_dialog = nullptr;
}

TEST_F(Accessibility, MarksFollowTheClipboardAndDifferInShape)
{
    EXPECT_TRUE(Shows(IDC_MD5_EDIT, m_neutral));
    EXPECT_TRUE(Shows(IDC_SHA_EDIT, m_neutral));

    ClipboardPutUnicode(kMD5);
    ASSERT_TRUE(Shows(IDC_MD5_EDIT, kGreen));
    // Both masks are taken from the strip beside the same box, so an index means the same pixel in
    // each and the shapes can be compared one by one.
    const std::vector<bool> tick = Mark(IDC_MD5_EDIT, kGreen);
    // 32 digits, the length of an MD5 but not this file's: a mismatch for the MD5 box and nothing
    // to judge for SHA.
    ClipboardPutUnicode(L"0123456789ABCDEF0123456789ABCDEF");
    ASSERT_TRUE(Shows(IDC_MD5_EDIT, kRed));
    EXPECT_TRUE(Shows(IDC_SHA_EDIT, m_neutral));
    const std::vector<bool> cross = Mark(IDC_MD5_EDIT, kRed);
    SaveScreenshot(m_dialog, TestBinaryFolder() + L"\\verdict-mismatch.bmp");
    // Someone who cannot tell the colours apart tells the marks apart.
    size_t differ = 0;
    for (size_t i = 0; i < tick.size() && i < cross.size(); ++i)
        differ += tick[i] != cross[i];
    // The pixels set in only one mask must be at least a third of both counts together. With 30
    // pixels in each mark, at least 20 must differ, so they may share at most 20; two equal shapes
    // give 0 and fail.
    EXPECT_GE(differ * 3, Count(tick) + Count(cross)) << "the check and the cross look alike";

    ClipboardPutUnicode(kSHA);
    EXPECT_TRUE(Shows(IDC_SHA_EDIT, kGreen));
    EXPECT_TRUE(Shows(IDC_MD5_EDIT, m_neutral));
    ClipboardPutUnicode(std::wstring(40, L'7'));
    EXPECT_TRUE(Shows(IDC_SHA_EDIT, kRed));
    // Text without a digest is not a mismatch: the red mark has to go as well.
    ClipboardPutUnicode(L"a text that holds no digest");
    EXPECT_TRUE(Shows(IDC_MD5_EDIT, m_neutral));
    EXPECT_TRUE(Shows(IDC_SHA_EDIT, m_neutral));
    SaveScreenshot(m_dialog, TestBinaryFolder() + L"\\verdict-neutral.bmp");
}

TEST_F(Accessibility, AnotherProgramReadsTheLabelsAndTheVerdictsAndHearsOfAChange)
{
    // Declared first and so destroyed last, after the accessible objects used below.
    ComApartment com;
    // The last part of the path, as the headline shows it: "C:\Temp\ab" gives "ab". Without a
    // backslash, npos + 1 wraps to 0 and the whole path is kept.
    const std::wstring folder = m_dir.Path().substr(m_dir.Path().find_last_of(L'\\') + 1);
    struct Label {
        int id;
        std::wstring name;
        std::vector<std::wstring> links;
    };
    const Label labels[] = {
        {IDC_HEADLINE, L"Below are the hashes for 'abc.txt', in folder '" + folder + L"'.", {L"abc.txt", folder}},
        {IDC_MD5_LINK, L"MD5", {L"MD5"}},
        {IDC_SHA_LINK, L"SHA", {L"SHA"}},
        {IDC_SHA256_LINK, L"SHA-256", {L"SHA-256"}},
    };
    for (const Label& label : labels) {
        ClientObject object(Item(label.id));
        ASSERT_EQ(object.Result(), S_OK) << "label " << label.id;
        EXPECT_EQ(object.Name(), label.name);
        ASSERT_EQ(object.ChildCount(), static_cast<long>(label.links.size()));
        // Child ids count from 1, since 0 is CHILDID_SELF, the control itself.
        for (size_t i = 0; i < label.links.size(); ++i) {
            EXPECT_EQ(object.Name(static_cast<long>(i) + 1), label.links[i]);
            EXPECT_EQ(object.Role(static_cast<long>(i) + 1), ROLE_SYSTEM_LINK);
        }
    }

    // Set up before the first clipboard change, so that no event is missed, and given the
    // program's process id.
    EventRecorder events(EVENT_OBJECT_NAMECHANGE, m_morvane->Id());
    ASSERT_TRUE(events.Active());
    ClientObject md5(Item(IDC_MD5_EDIT)), sha(Item(IDC_SHA_EDIT));
    ASSERT_EQ(md5.Result(), S_OK);
    EXPECT_EQ(md5.Name(), L"MD5");
    EXPECT_EQ(md5.Value(), kMD5);
    // The box is named SHA-1 although the link beside it reads "SHA".
    EXPECT_EQ(sha.Name(), L"SHA-1");
    ClipboardPutUnicode(kMD5);
    EXPECT_TRUE(WaitUntil([&] { return md5.Name() == L"MD5, matches the clipboard"; })) << md5.Name();
    EXPECT_EQ(sha.Name(), L"SHA-1");
    // A screen reader hears of the new verdict: the event about the box's name, once.
    Settle(300);
    // The pause before this gives a surplus event time to arrive, so that exactly one means one.
    // The later counts of one rely on Take not returning these events again.
    const std::vector<EventRecorder::Event> seen = events.Take(Item(IDC_MD5_EDIT));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].object, OBJID_CLIENT);
    EXPECT_EQ(seen[0].child, CHILDID_SELF);
    EXPECT_TRUE(events.Take(Item(IDC_SHA_EDIT)).empty());
    ClipboardPutUnicode(std::wstring(40, L'7'));
    EXPECT_TRUE(WaitUntil([&] { return sha.Name() == L"SHA-1, does not match the clipboard"; })) << sha.Name();
    EXPECT_EQ(md5.Name(), L"MD5");
    Settle(300);
    EXPECT_EQ(events.Take(Item(IDC_SHA_EDIT)).size(), 1u);
    // One clipboard change alters two names here: SHA-1 gains its verdict and MD5 loses its own,
    // and each is announced once.
    EXPECT_EQ(events.Take(Item(IDC_MD5_EDIT)).size(), 1u);

    // The SHA-256 box, judged on a lowercase text, and the others left alone.
    ClientObject sha256(Item(IDC_SHA256_EDIT));
    ASSERT_EQ(sha256.Result(), S_OK);
    EXPECT_EQ(sha256.Name(), L"SHA-256");
    EXPECT_EQ(sha256.Value(), kSHA256);
    // The MD5 and SHA-1 verdicts so far left this box's name alone, so nothing was announced for
    // it.
    EXPECT_TRUE(events.Take(Item(IDC_SHA256_EDIT)).empty());
    ClipboardPutUnicode(L"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_TRUE(WaitUntil([&] { return sha256.Name() == L"SHA-256, matches the clipboard"; })) << sha256.Name();
    EXPECT_EQ(md5.Name(), L"MD5");
    EXPECT_EQ(sha.Name(), L"SHA-1");
    Settle(300);
    EXPECT_EQ(events.Take(Item(IDC_SHA256_EDIT)).size(), 1u);
    EXPECT_EQ(events.Take(Item(IDC_SHA_EDIT)).size(), 1u);
    // MD5 was already without a verdict, so its name did not change and no event may come.
    EXPECT_TRUE(events.Take(Item(IDC_MD5_EDIT)).empty());
    // Straight from match to mismatch, with no neutral text between them.
    ClipboardPutUnicode(std::wstring(64, L'7'));
    EXPECT_TRUE(WaitUntil([&] { return sha256.Name() == L"SHA-256, does not match the clipboard"; }))
        << sha256.Name();
}
