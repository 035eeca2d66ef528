#pragma once
// The accessibility interface of a control: a small IAccessible object that the control
// hands out for its client area (WM_GETOBJECT with OBJID_CLIENT) and that answers from the
// control's own state, so that screen readers read what the control shows. Child elements
// are simple elements numbered from 1; 0 (CHILDID_SELF) is the control itself.
#include <windows.h>

#include <oleacc.h>

#include <string>

// What a control tells about itself and its child elements. Called on the control's thread.
class CAccessibleSource {
public:
    // The control's window; null once it is gone, and the object then answers nothing.
    virtual HWND AccWindow() const = 0;
    virtual long AccChildCount() const { return 0; }
    virtual std::wstring AccName(long child) const = 0;
    // Empty: the element has no value.
    virtual std::wstring AccValue(long) const { return std::wstring(); }
    // Empty: the element has no description beyond its name.
    virtual std::wstring AccDescription(long) const { return std::wstring(); }
    virtual long AccRole(long child) const = 0;
    // STATE_SYSTEM_* flags. The default describes the window: unavailable, invisible,
    // focusable and focused as the window is.
    virtual long AccState(long child) const;
    // Empty: the element has no default action.
    virtual std::wstring AccDefaultAction(long) const { return std::wstring(); }
    // Starts the element's default action; false when it has none.
    virtual bool AccDoDefaultAction(long) { return false; }
    // Gives the element the keyboard focus; false when it cannot take it.
    virtual bool AccTakeFocus(long child);
    // The element's rectangle on the screen; false when it has none. The default: the
    // window's rectangle for the control itself.
    virtual bool AccLocation(long child, RECT* screen) const;
    // The element at a screen point inside the window (0 for the control itself).
    virtual long AccHitTest(POINT) const { return CHILDID_SELF; }
    // The element that has the keyboard focus, or -1 when the control has not.
    virtual long AccFocus() const;

protected:
    ~CAccessibleSource() = default;
};

// Owner of a control's accessible object: answers WM_GETOBJECT and cuts the object off
// from the control when the owner goes (screen readers may hold the object longer).
class CAccessibleServer {
public:
    explicit CAccessibleServer(CAccessibleSource& source) : m_source(source) {}
    ~CAccessibleServer();
    CAccessibleServer(const CAccessibleServer&) = delete;
    CAccessibleServer& operator=(const CAccessibleServer&) = delete;

    // Answers WM_GETOBJECT for the control's client object; false for other objects, which
    // the window's default handling answers.
    bool OnGetObject(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Raises an accessibility event (EVENT_OBJECT_*) on the client object or one of its
    // elements.
    void Notify(DWORD event, long child = CHILDID_SELF) const;

    class Object;

private:
    CAccessibleSource& m_source;
    Object* m_object = nullptr;
};
