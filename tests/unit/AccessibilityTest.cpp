// The dialogs in-process as screen readers and keyboard users meet them: the accessibility
// interface of the link labels and digest boxes (AccessibleObjectFromWindow), the keys as
// the dialog's own loop hands them on, and the event that announces a new verdict.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "TestAccessible.h"
#include "TestClipboard.h"
#include "about/AboutDlg.h"
#include "about/AboutSettings.h"
#include "framework/WinApp.h"
#include "tasks/HashState.h"
#include "ui/MorvaneDlg.h"

namespace {

// The digests of "abc". RunResults hands them to the dialog as finished results; their lengths of
// 32 and 40 characters matter to the clipboard cases further down.
const wchar_t kMD5[] = L"900150983CD24FB0D6963F7D28E17F72";
const wchar_t kSHA[] = L"A9993E364706816ABA3E25717850C26C9CD0D89D";
constexpr UINT kRunChecks = WM_APP + 50;

// The application object carries the path and the digests itself, so RunResults can fill them in
// before the dialog starts.
class TestApp : public CWinApp, public CHashState {};

// Runs the real dialog modally and the checks inside its first message after start-up.
template <class Dialog>
class Probe : public Dialog {
public:
    // The checks receive the probe, and through it both the dialog's own public methods and the
    // helpers below.
    explicit Probe(std::function<void(Probe&)> checks) : m_checks(std::move(checks)) {}
    BOOL OnInitDialog() override
    {
        // Posting puts the checks behind the whole start-up, including the initial focus, which
        // one of the tests relies on.
        const BOOL result = Dialog::OnInitDialog();
        ::PostMessageW(this->m_hWnd, kRunChecks, 0, 0);
        return result;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != kRunChecks)
            return Dialog::WindowProc(message, wParam, lParam);
        // A failed ASSERT returns from the checks alone, so the dialog is ended in that case too.
        m_checks(*this);
        this->EndDialog(IDOK);
        return 0;
    }
    HWND Item(int id) const { return ::GetDlgItem(this->m_hWnd, id); }

    // Handles what is queued, as the dialog's loop does.
    void Pump()
    {
        MSG msg;
        // Takes what is there and returns without waiting. IsDialogMessageW must see a message
        // first, because it turns keys such as Tab and Enter into moves of the focus and button
        // presses; what it has handled must not be dispatched again.
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!::IsDialogMessageW(this->m_hWnd, &msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
        }
    }

    // A key pressed on the focused control, handed on as the dialog's loop does.
    void Press(WORD key, bool shift = false)
    {
        // Code that handles a key asks the thread's keyboard state whether Shift is down, which
        // the message itself does not tell. The state is put back at the end, or the next key
        // would still count as shifted.
        BYTE saved[256], state[256];
        ::GetKeyboardState(saved);
        std::memcpy(state, saved, sizeof(state));
        // The high bit marks a key as held down.
        state[key] = 0x80;
        if (shift)
            state[VK_SHIFT] = state[VK_LSHIFT] = 0x80;
        ::SetKeyboardState(state);
        // The message is handed on directly rather than queued, so its effect is there when Press
        // returns. Anything the handling posts, such as a character message, stays queued until
        // Pump or the dialog's own loop takes it.
        MSG msg{::GetFocus(), WM_KEYDOWN, key, 1, static_cast<DWORD>(::GetMessageTime()), {}};
        if (!::IsDialogMessageW(this->m_hWnd, &msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::SetKeyboardState(saved);
    }

private:
    std::function<void(Probe&)> m_checks;
};

using ResultsProbe = Probe<CMorvaneDlg>;

void RunResults(const std::function<void(ResultsProbe&)>& checks)
{
    // Declared before the dialog and so destroyed after it. Being new for each call, it carries no
    // results from one test to the next; the clipboard does carry over, so tests that depend on it
    // set it first.
    TestApp app;
    app.m_strFilePath = L"C:\\Data\\report.pdf";
    app.m_strMD5 = kMD5;
    app.m_strSHA = kSHA;
    ResultsProbe dialog(checks);
    app.m_pMainWnd = &dialog;
    ASSERT_EQ(dialog.DoModal(), IDOK);
}

// Wraps an element number for the accessibility calls: 0, CHILDID_SELF, is the object itself, and
// a label's links count from 1.
VARIANT Child(long child)
{
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = child;
    return v;
}

// What a link element should report: its text, and as its value the target, which is empty for
// links that copy instead of leading somewhere.
struct Link {
    std::wstring name;
    std::wstring value;
};

// Checks a label as one element of static text with one child per link. It returns nothing, as
// ASSERT demands, and a failure in it does not keep the caller from checking its other labels.
void ExpectLabel(HWND label, const std::wstring& name, const std::vector<Link>& links)
{
    ClientObject object(label);
    ASSERT_EQ(object.Result(), S_OK);
    EXPECT_EQ(object.Name(), name);
    EXPECT_EQ(object.Role(), ROLE_SYSTEM_STATICTEXT);
    EXPECT_EQ(object.ChildCount(), static_cast<long>(links.size()));
    for (size_t i = 0; i < links.size(); ++i) {
        const long child = static_cast<long>(i) + 1;
        SCOPED_TRACE(child);
        EXPECT_EQ(object.Name(child), links[i].name);
        EXPECT_EQ(object.Value(child), links[i].value);
        EXPECT_EQ(object.Role(child), ROLE_SYSTEM_LINK);
        // Only these two bits are compared, because others, such as the one for the focus, depend
        // on the moment.
        EXPECT_EQ(object.State(child) & (STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_LINKED),
                  STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_LINKED);
        EXPECT_EQ(object.DefaultAction(child), L"Jump");
    }
    // The window text stays the markup.
    EXPECT_NE(AfxGetWindowText(label).str().find(L"<a "), std::wstring::npos);
}

} // namespace

TEST(AccessibleLabels, NamesAreTheShownTextsAndLinksAreLinkElements)
{
    // Stands before the dialogs, so that it outlives all accessible objects the checks create.
    ComApartment com;
    RunResults([](ResultsProbe& d) {
        // The path set by RunResults is split: the first link leads to the file itself, the second
        // to the folder that holds it.
        ExpectLabel(d.Item(IDC_HEADLINE), L"Below are the hashes for 'report.pdf', in folder 'Data'.",
                    {{L"report.pdf", L"file:\\C:\\Data\\report.pdf"}, {L"Data", L"file:\\C:\\Data"}});
        ExpectLabel(d.Item(IDC_MD5_LINK), L"MD5", {{L"MD5", L""}});
        ExpectLabel(d.Item(IDC_SHA_LINK), L"SHA", {{L"SHA", L""}});
        ExpectLabel(d.Item(IDC_SHA256_LINK), L"SHA-256", {{L"SHA-256", L""}});
    });
    // The About box needs none of the results, so it is probed without RunResults.
    Probe<CAboutDlg> about([](Probe<CAboutDlg>& d) {
        ExpectLabel(d.Item(IDC_DONATE_LINK), L"Like this code? Buy me a beer!",
                    {{L"Buy me a beer!", kDonatePageAddress}});
        ExpectLabel(d.Item(IDC_TOOLS_LINK), std::wstring(L"More free tools at ") + kWebSiteHostName + L".",
                    {{kWebSiteHostName, kWebSiteAddress}});
    });
    EXPECT_EQ(about.DoModal(), IDOK);
}

TEST(KeyboardInProcess, TabVisitsEveryLinkInOrderAndEnterOrSpaceActsLikeAClick)
{
    ComApartment com;
    RunResults([](ResultsProbe& d) {
        // The expected order below is counted from here; Tab from OK wraps round to the first
        // label.
        ASSERT_EQ(::GetFocus(), d.Item(IDOK)) << "the focus starts on OK";
        ClientObject headline(d.Item(IDC_HEADLINE));
        ClientObject md5(d.Item(IDC_MD5_LINK));
        struct Stop {
            int id;
            long link; // the focused link's element, 0 for a control that is no label
        };
        // The headline appears twice because Tab moves from its first link to its second while the
        // same window keeps the focus. Twelve presses make the full round back to OK.
        const Stop forward[] = {{IDC_HEADLINE, 1},    {IDC_HEADLINE, 2}, {IDC_MD5_LINK, 1},    {IDC_MD5_EDIT, 0},
                                {IDC_SHA_LINK, 1},    {IDC_SHA_EDIT, 0}, {IDC_SHA256_LINK, 1}, {IDC_SHA256_EDIT, 0},
                                {IDC_SHA512_LINK, 1}, {IDC_SHA512_EDIT, 0}, {IDC_SAVE, 0},     {IDOK, 0}};
        for (const Stop& stop : forward) {
            d.Press(VK_TAB);
            // A single missed stop would shift all that follow, so the test ends at the first
            // difference.
            ASSERT_EQ(::GetDlgCtrlID(::GetFocus()), stop.id);
            if (stop.link) {
                EXPECT_EQ(ClientObject(::GetFocus()).Focus(), stop.link) << "at " << stop.id;
            }
        }
        // Back from OK by Shift+Tab: Save, the SHA-512 box, "SHA-512", the SHA-256 box,
        // "SHA-256", the SHA box, "SHA", the MD5 box, "MD5", and then into the headline at its
        // last link.
        for (int i = 0; i < 10; ++i)
            d.Press(VK_TAB, true);
        ASSERT_EQ(::GetFocus(), d.Item(IDC_HEADLINE));
        // Entering a label backwards must land on its last link; starting at the first would make
        // the second unreachable with Shift+Tab.
        EXPECT_EQ(headline.Focus(), 2);
        EXPECT_TRUE(headline.State(2) & STATE_SYSTEM_FOCUSED);
        EXPECT_FALSE(headline.State(1) & STATE_SYSTEM_FOCUSED);
        d.Press(VK_TAB, true);
        EXPECT_EQ(headline.Focus(), 1);

        // Enter on "MD5" copies, and does not press OK.
        d.Press(VK_TAB);
        // The first of these two presses merely went to the headline's second link; this one
        // leaves the headline.
        d.Press(VK_TAB);
        ASSERT_EQ(::GetFocus(), d.Item(IDC_MD5_LINK));
        EXPECT_EQ(md5.Focus(), 1);
        // Other content beforehand proves that the digest found afterwards was put there by the
        // key.
        ClipboardPutAnsi("something else");
        d.Press(VK_RETURN);
        EXPECT_EQ(ClipboardAnsi(), "900150983CD24FB0D6963F7D28E17F72");
        // EndDialog hides the window at once, even while this message is still being handled, so
        // visibility tells whether OK was pressed.
        EXPECT_TRUE(::IsWindowVisible(d.m_hWnd)) << "Enter ended the dialog";
        // The copied digest is now on the clipboard, and the box has taken up the verdict without
        // a call to UpdateHashColours from here.
        EXPECT_EQ(ClientObject(d.Item(IDC_MD5_EDIT)).Name(), L"MD5, matches the clipboard");
        // Space on "SHA", focused through the accessibility interface.
        ClientObject sha(d.Item(IDC_SHA_LINK));
        // A screen reader can move the focus without Tab, and the key must then act on the link
        // chosen in this way.
        ASSERT_EQ(sha.Get()->accSelect(SELFLAG_TAKEFOCUS, Child(1)), S_OK);
        ASSERT_EQ(::GetFocus(), d.Item(IDC_SHA_LINK));
        d.Press(VK_SPACE);
        EXPECT_EQ(ClipboardAnsi(), "A9993E364706816ABA3E25717850C26C9CD0D89D");
        // Enter elsewhere is still the default button's.
        ::SetFocus(d.Item(IDC_SHA_EDIT));
        // Has to come last, since it really ends the dialog. The EndDialog that follows in the
        // probe gives the same result, IDOK.
        d.Press(VK_RETURN);
        EXPECT_FALSE(::IsWindowVisible(d.m_hWnd)) << "Enter in a digest box did not press OK";
    });
}

TEST(KeyboardInProcess, ALabelIsATabStopOnlyWhileItHasLinks)
{
    RunResults([](ResultsProbe& d) {
        HWND label = d.Item(IDC_MD5_LINK);
        EXPECT_TRUE(::GetWindowLongW(label, GWL_STYLE) & WS_TABSTOP);
        ::SetWindowTextW(label, L"MD5");
        // Without a link there is nothing to act on, and Tab would stop at the label for no
        // reason. Setting a text with markup must bring the style back, so it has to be worked out
        // anew at each change.
        EXPECT_FALSE(::GetWindowLongW(label, GWL_STYLE) & WS_TABSTOP);
        ::SetWindowTextW(label, L"<a msg=\"MD5\">MD5</a>");
        EXPECT_TRUE(::GetWindowLongW(label, GWL_STYLE) & WS_TABSTOP);
    });
}

TEST(AccessibleLabels, ALinksDefaultActionDoesWhatAClickDoesOnceTheCallHasReturned)
{
    ComApartment com;
    RunResults([](ResultsProbe& d) {
        ClipboardPutAnsi("something else");
        ClientObject md5(d.Item(IDC_MD5_LINK));
        // The label as a whole has no action; that belongs to its links. This label has a single
        // link, so element 2 is out of range.
        EXPECT_EQ(md5.Get()->accDoDefaultAction(Child(CHILDID_SELF)), DISP_E_MEMBERNOTFOUND);
        EXPECT_EQ(md5.Get()->accDoDefaultAction(Child(2)), E_INVALIDARG);
        ASSERT_EQ(md5.Get()->accDoDefaultAction(Child(1)), S_OK);
        // S_OK says only that the action was accepted. It waits in the queue, which leaves the
        // clipboard as it was until Pump runs.
        EXPECT_EQ(ClipboardAnsi(), "something else") << "the action ran inside the screen reader's call";
        d.Pump();
        EXPECT_EQ(ClipboardAnsi(), "900150983CD24FB0D6963F7D28E17F72");
    });
}

TEST(AccessibleDigestBoxes, NamesCarryTheVerdictAndEachChangeIsAnnounced)
{
    ComApartment com;
    RunResults([](ResultsProbe& d) {
        EventRecorder events(EVENT_OBJECT_NAMECHANGE, ::GetCurrentProcessId());
        // A recorder that is not running would see nothing, and the cases that expect no event
        // would pass without proof.
        ASSERT_TRUE(events.Active());
        HWND md5Box = d.Item(IDC_MD5_EDIT), shaBox = d.Item(IDC_SHA_EDIT);
        ClientObject md5(md5Box), sha(shaBox);
        ASSERT_EQ(md5.Result(), S_OK);
        EXPECT_EQ(md5.Role(), ROLE_SYSTEM_TEXT);
        EXPECT_EQ(md5.Value(), kMD5);
        EXPECT_EQ(sha.Value(), kSHA);
        EXPECT_TRUE(md5.State() & STATE_SYSTEM_READONLY);
        EXPECT_TRUE(md5.State() & STATE_SYSTEM_FOCUSABLE);

        // A clipboard content with the names that the two boxes must then have; a name without an
        // addition means no verdict.
        struct Case {
            const char* what;
            std::string clipboard;
            const wchar_t* md5;
            const wchar_t* sha;
        };
        // The length decides which digest a text is compared with: 32 characters give a verdict on
        // MD5 alone, 40 on SHA-1 alone, and the other box keeps its bare name. A trailing blank
        // does not count. The order matters too, as the expected events depend on the case before:
        // going from 40 characters back to the MD5 changes both names at once.
        const Case cases[] = {
            {"empty", "", L"MD5", L"SHA-1"},
            {"the MD5", "900150983CD24FB0D6963F7D28E17F72", L"MD5, matches the clipboard", L"SHA-1"},
            {"another 32 characters", "0123456789ABCDEF0123456789ABCDEF", L"MD5, does not match the clipboard",
             L"SHA-1"},
            {"the SHA-1", "A9993E364706816ABA3E25717850C26C9CD0D89D", L"MD5", L"SHA-1, matches the clipboard"},
            {"another 40 characters", std::string(40, '7'), L"MD5", L"SHA-1, does not match the clipboard"},
            {"the MD5 and a blank", "900150983CD24FB0D6963F7D28E17F72 ", L"MD5, matches the clipboard", L"SHA-1"},
        };
        // The names at the start depend on what an earlier test left on the clipboard, so they are
        // read rather than assumed.
        std::wstring md5Before = md5.Name(), shaBefore = sha.Name();
        d.Pump();
        // Throws away what start-up has announced, so that the first case counts its own events
        // only.
        events.Take(md5Box);
        events.Take(shaBox);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            ClipboardPutAnsi(c.clipboard);
            d.UpdateHashColours();
            d.UpdateHashColours(); // nothing new: nothing to announce
            d.Pump();
            EXPECT_EQ(md5.Name(), c.md5);
            EXPECT_EQ(sha.Name(), c.sha);
            for (const auto& [box, before, now] : {std::make_tuple(md5Box, md5Before, md5.Name()),
                                                   std::make_tuple(shaBox, shaBefore, sha.Name())}) {
                const std::vector<EventRecorder::Event> seen = events.Take(box);
                // One event for a changed name and none for an unchanged one. From "the MD5" to
                // "another 32 characters" the MD5 box goes from matching to not matching, one
                // event, while SHA-1 stays bare, none. A second event would mean that the repeated
                // update announced the same verdict again.
                ASSERT_EQ(seen.size(), before == now ? 0u : 1u) << "box " << ::GetDlgCtrlID(box);
                if (!seen.empty()) {
                    EXPECT_EQ(seen[0].object, OBJID_CLIENT);
                    EXPECT_EQ(seen[0].child, CHILDID_SELF);
                }
            }
            // These names are what the next case is compared with.
            md5Before = md5.Name();
            shaBefore = sha.Name();
        }
    });
}

TEST(AccessibleObjects, AnObjectKeptAfterItsDialogEndsAnswersNotConnected)
{
    ComApartment com;
    // Starts out null, so that checks which stop early are noticed by the ASSERT in the loop
    // below.
    IAccessible* kept[2] = {};
    RunResults([&kept](ResultsProbe& d) {
        int i = 0;
        // One object of each kind, a digest box and a link label.
        for (int id : {IDC_MD5_EDIT, IDC_HEADLINE}) {
            ClientObject object(d.Item(id));
            ASSERT_EQ(object.Result(), S_OK);
            kept[i] = object.Get();
            // The extra reference keeps the object alive after its ClientObject is gone; the
            // Release at the end of the test matches it.
            kept[i++]->AddRef();
        }
    });
    for (IAccessible* object : kept) {
        ASSERT_TRUE(object);
        BSTR name = nullptr;
        // The dialog and its controls no longer exist, so the object must answer with an error and
        // leave the result null instead of reaching for its window.
        EXPECT_EQ(object->get_accName(Child(CHILDID_SELF), &name), CO_E_OBJNOTCONNECTED);
        EXPECT_EQ(name, nullptr);
        LONG count = 0;
        EXPECT_EQ(object->get_accChildCount(&count), CO_E_OBJNOTCONNECTED);
        object->Release();
    }
}

TEST(DigestBoxes, EachMarkStandsBesideItsBoxClearOfEveryControlAndShowsOnlyWithAVerdict)
{
    RunResults([](ResultsProbe& d) {
        // Starts without a verdict, whatever an earlier test has left on the clipboard. The marks
        // are placed even while hidden, so their positions can be checked in this state.
        ClipboardPutAnsi("");
        d.UpdateHashColours();
        RECT client{};
        ::GetClientRect(d.m_hWnd, &client);
        for (int id : {IDC_MD5_EDIT, IDC_SHA_EDIT}) {
            SCOPED_TRACE(id);
            HWND box = d.Item(id);
            // The next window after the box, in the dialog's order.
            HWND mark = ::GetWindow(box, GW_HWNDNEXT);
            ASSERT_TRUE(mark);
            EXPECT_FALSE(::IsWindowVisible(mark)) << "a mark without a verdict";
            EXPECT_FALSE(::IsWindowEnabled(mark)) << "the keyboard could stop at the mark";
            // Window rectangles come in screen coordinates. Mapping their two corners to the
            // dialog makes them comparable with its client area.
            RECT m{}, b{};
            ::GetWindowRect(mark, &m);
            ::GetWindowRect(box, &b);
            ::MapWindowPoints(nullptr, d.m_hWnd, reinterpret_cast<POINT*>(&m), 2);
            ::MapWindowPoints(nullptr, d.m_hWnd, reinterpret_cast<POINT*>(&b), 2);
            EXPECT_GE(m.left, b.right);
            EXPECT_LE(m.right, client.right);
            EXPECT_GE(m.top, b.top);
            EXPECT_LE(m.bottom, b.bottom);
            EXPECT_GE(m.right - m.left, 7) << "too small to tell a check from a cross";
            for (HWND other = ::GetWindow(d.m_hWnd, GW_CHILD); other; other = ::GetWindow(other, GW_HWNDNEXT)) {
                RECT o{}, overlap{};
                ::GetWindowRect(other, &o);
                ::MapWindowPoints(nullptr, d.m_hWnd, reinterpret_cast<POINT*>(&o), 2);
                // The mark itself is left out, as it would overlap with itself, and so are hidden
                // controls. Rectangles that merely touch do not intersect, so a mark may begin
                // exactly at the right edge of its box.
                if (other != mark && ::IsWindowVisible(other)) {
                    EXPECT_FALSE(::IntersectRect(&overlap, &m, &o)) << "over control " << ::GetDlgCtrlID(other);
                }
            }
        }
        ClipboardPutAnsi("900150983CD24FB0D6963F7D28E17F72");
        d.UpdateHashColours();
        // A text of 32 characters is a verdict on MD5 alone, so the mark beside the SHA box must
        // stay hidden.
        EXPECT_TRUE(::IsWindowVisible(::GetWindow(d.Item(IDC_MD5_EDIT), GW_HWNDNEXT)));
        EXPECT_FALSE(::IsWindowVisible(::GetWindow(d.Item(IDC_SHA_EDIT), GW_HWNDNEXT)));
    });
}
