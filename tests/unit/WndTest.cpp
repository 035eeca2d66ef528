// Binding objects to windows.
#include <gtest/gtest.h>

#include "framework/Wnd.h"

namespace {

HWND MakeWindow()
{
    return ::CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                             ::GetModuleHandleW(nullptr), nullptr);
}

struct Question {
    HWND window;
    CWnd* answer;
};

DWORD WINAPI Ask(void* parameter)
{
    auto* question = static_cast<Question*>(parameter);
    question->answer = CWnd::FromHandle(question->window);
    return 0;
}

// A thread with a window bound to an object of its own, until `done` is set.
struct OtherThread {
    HWND window = nullptr;
    HANDLE ready = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE done = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
};

DWORD WINAPI RunOtherThread(void* parameter)
{
    auto* other = static_cast<OtherThread*>(parameter);
    CWnd object;
    HWND window = MakeWindow();
    object.SubclassWindow(window);
    other->window = window;
    ::SetEvent(other->ready);
    ::WaitForSingleObject(other->done, 10000);
    ::DestroyWindow(window);
    return 0;
}

} // namespace

TEST(CWnd, FromHandleAnswersOnlyForWindowsOfThisThread)
{
    HWND window = MakeWindow();
    ASSERT_TRUE(window);
    CWnd object;
    ASSERT_TRUE(object.SubclassWindow(window));
    EXPECT_EQ(CWnd::FromHandle(window), &object);
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);

    // Another thread may read the window's property, but the object is not its to use.
    Question question{window, &object};
    HANDLE asker = ::CreateThread(nullptr, 0, Ask, &question, 0, nullptr);
    ASSERT_TRUE(asker);
    ::WaitForSingleObject(asker, 10000);
    ::CloseHandle(asker);
    EXPECT_EQ(question.answer, nullptr);

    // Nor does a window bound on another thread (or in another program) answer here.
    OtherThread other;
    HANDLE thread = ::CreateThread(nullptr, 0, RunOtherThread, &other, 0, nullptr);
    ASSERT_TRUE(thread);
    ::WaitForSingleObject(other.ready, 10000);
    ASSERT_TRUE(other.window);
    EXPECT_EQ(CWnd::FromHandle(other.window), nullptr);
    // Nor can it be bound here: its own binding stays.
    CWnd intruder;
    EXPECT_FALSE(intruder.SubclassWindow(other.window));
    EXPECT_EQ(::SendMessageW(other.window, WM_NULL, 0, 0), 0); // still answering
    ::SetEvent(other.done);
    ::WaitForSingleObject(thread, 10000);
    ::CloseHandle(thread);
    ::CloseHandle(other.ready);
    ::CloseHandle(other.done);
    ::DestroyWindow(window);
}
