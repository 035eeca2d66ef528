#pragma once
// A window's client object as screen readers get it: AccessibleObjectFromWindow, then the
// IAccessible questions, answered as plain values. Works in-process and across processes;
// the calling thread needs COM (ComApartment).
#include <windows.h>

#include <oleacc.h>

#include <string>
#include <vector>

// COM on the calling thread for the object's lifetime.
class ComApartment {
public:
    ComApartment() : m_hr(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComApartment()
    {
        if (SUCCEEDED(m_hr))
            ::CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    HRESULT m_hr;
};

class ClientObject {
public:
    explicit ClientObject(HWND hwnd);
    ~ClientObject();
    ClientObject(const ClientObject&) = delete;
    ClientObject& operator=(const ClientObject&) = delete;

    // The result of AccessibleObjectFromWindow.
    HRESULT Result() const { return m_hr; }
    IAccessible* Get() const { return m_object; }

    // The answers for the object (child 0) or one of its elements; "(hr 0x...)" or -1 when
    // the question fails.
    std::wstring Name(long child = CHILDID_SELF) const;
    std::wstring Value(long child = CHILDID_SELF) const;
    std::wstring Description(long child = CHILDID_SELF) const;
    std::wstring DefaultAction(long child = CHILDID_SELF) const;
    long Role(long child = CHILDID_SELF) const;
    long State(long child = CHILDID_SELF) const;
    long ChildCount() const;
    // The element with the keyboard focus, or -1.
    long Focus() const;

private:
    IAccessible* m_object = nullptr;
    HRESULT m_hr;
};

// Records one kind of accessibility event (EVENT_OBJECT_*) that a process (0: any) raises,
// for as long as it lives. The events arrive through the calling thread's messages; recorders
// alive at once share what they record.
class EventRecorder {
public:
    struct Event {
        HWND hwnd;
        LONG object;
        LONG child;
        DWORD event;
    };
    EventRecorder(DWORD event, DWORD processId);
    ~EventRecorder();
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    bool Active() const { return m_hook != nullptr; }
    // The window's events since the last call.
    std::vector<Event> Take(HWND hwnd);

private:
    static void CALLBACK Record(HWINEVENTHOOK hook, DWORD event, HWND hwnd, LONG object, LONG child, DWORD thread,
                                DWORD time);
    HWINEVENTHOOK m_hook;
};
