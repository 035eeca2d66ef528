/*
 * Answers accessibility clients about a control through one COM object, made at the first request
 * for the window's client object and reused for later ones. OnGetObject passes that object to
 * oleacc and hands back the result for the client, whose calls then arrive at the IAccessible
 * methods. Methods that ask the source about a given element first check its id through Element,
 * which also makes sure the control is still there. The source's own methods here answer from the
 * state of its window. Server and clients hold separate references, so the object can outlive the
 * control.
 */
#include "framework/Accessible.h"

#include <objbase.h>
#include <oleauto.h>

#include <new>

#include "framework/SystemCalls.h"
#include "framework/SystemLibrary.h"

namespace {

// oleacc is not a KnownDLL: its functions come from the system folder at run time (see
// SystemLibrary.h), never from the import table.
HRESULT CreateStdAccessible(HWND hwnd, LONG objectId, REFIID iid, void** object)
{
    using Function = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);
    // The lookup runs once, at the first call, and its outcome is kept even when it is null, so a
    // failed lookup is not tried again.
    static const Function create = AfxSystemLibraryFunction<Function>(L"oleacc.dll", "CreateStdAccessibleObject");
    if (!create)
        return E_NOTIMPL;
    return create(hwnd, objectId, iid, object);
}

LRESULT ResultFromObject(REFIID iid, WPARAM wParam, IUnknown* object)
{
    using Function = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
    static const Function result = AfxSystemLibraryFunction<Function>(L"oleacc.dll", "LresultFromObject");
    if (!result)
        return 0; // no object for the client: it falls back to the system's own
    return result(iid, wParam, object);
}

} // namespace

// The child id plays no part: an element gets the state of the whole window. A disabled window is
// reported as unavailable and not as focusable, even if it has the tab stop style.
long CAccessibleSource::AccState(long) const
{
    HWND hwnd = AccWindow();
    long state = 0;
    if (!::IsWindowVisible(hwnd))
        state |= STATE_SYSTEM_INVISIBLE;
    if (!::IsWindowEnabled(hwnd))
        state |= STATE_SYSTEM_UNAVAILABLE;
    else if (::GetWindowLongW(hwnd, GWL_STYLE) & WS_TABSTOP)
        state |= STATE_SYSTEM_FOCUSABLE;
    // GetFocus sees only the focus of the calling thread's message queue, so this test holds on
    // the thread that owns the window.
    if (::GetFocus() == hwnd)
        state |= STATE_SYSTEM_FOCUSED;
    return state;
}

bool CAccessibleSource::AccTakeFocus(long child)
{
    HWND hwnd = AccWindow();
    if (child != CHILDID_SELF || !::IsWindowEnabled(hwnd))
        return false;
    ::SetFocus(hwnd);
    // The focus is read back because SetFocus returns the previous focus window, which can be null
    // after a success too, and because handlers run during the call may move the focus on.
    return ::GetFocus() == hwnd;
}

// Gives the window's rectangle in screen coordinates, frame included. For a child element it
// returns false, which the COM side reports as S_FALSE with a rectangle of zeros.
bool CAccessibleSource::AccLocation(long child, RECT* screen) const
{
    return child == CHILDID_SELF && ::GetWindowRect(AccWindow(), screen) != FALSE;
}

long CAccessibleSource::AccFocus() const
{
    // CHILDID_SELF is 0, so "no focus here" needs a negative value; get_accFocus tests for that
    // sign.
    return ::GetFocus() == AccWindow() ? CHILDID_SELF : -1;
}

// The COM object. It lives as long as anyone holds it; the server cuts it off from the
// control (Disconnect) when the control goes, and from then on it answers every question
// with "not connected".
class CAccessibleServer::Object final : public IAccessible {
public:
    explicit Object(CAccessibleSource& source) : m_source(&source) {}
    // Clears the pointer without touching the reference count, so clients that still hold the
    // object can go on calling it and releasing it.
    void Disconnect() { m_source = nullptr; }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        // The three interfaces form a single line of inheritance, so one pointer serves them all,
        // and a client that compares IUnknown pointers sees the same object.
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&m_refs)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The count is kept in a local because the member is gone after the delete, and the return
        // value is still needed.
        const LONG refs = ::InterlockedDecrement(&m_refs);
        if (refs == 0)
            delete this;
        return static_cast<ULONG>(refs);
    }

    // IDispatch: no type information; clients use the IAccessible methods.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
    {
        if (!count)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override
    {
        if (info)
            *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override
    {
        if (!parent)
            return E_POINTER;
        *parent = nullptr;
        CAccessibleSource* source = Live();
        if (!source)
            return CO_E_OBJNOTCONNECTED;
        // The system's object of the control's window, frame and all.
        return CreateStdAccessible(source->AccWindow(), OBJID_WINDOW, __uuidof(IDispatch),
                                           reinterpret_cast<void**>(parent));
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override
    {
        if (!count)
            return E_POINTER;
        *count = 0;
        CAccessibleSource* source = Live();
        if (!source)
            return CO_E_OBJNOTCONNECTED;
        *count = source->AccChildCount();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT id, IDispatch** child) override
    {
        if (!child)
            return E_POINTER;
        *child = nullptr;
        // The id is checked although no object follows, so a client can tell an unknown id
        // (E_INVALIDARG) from a valid element without an object (S_FALSE).
        long element = 0;
        const HRESULT hr = Element(id, &element);
        // The children are simple elements: no objects of their own.
        return FAILED(hr) ? hr : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT id, BSTR* name) override
    {
        return Text(id, name, [](const CAccessibleSource& s, long e) { return s.AccName(e); });
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT id, BSTR* value) override
    {
        return Text(id, value, [](const CAccessibleSource& s, long e) { return s.AccValue(e); });
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT id, BSTR* text) override
    {
        return Text(id, text, [](const CAccessibleSource& s, long e) { return s.AccDescription(e); });
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT id, BSTR* text) override { return NoText(id, text); }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT id, BSTR* text) override { return NoText(id, text); }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT id, BSTR* action) override
    {
        return Text(id, action, [](const CAccessibleSource& s, long e) { return s.AccDefaultAction(e); });
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, LONG* topic) override
    {
        if (file)
            *file = nullptr;
        if (topic)
            *topic = 0;
        return DISP_E_MEMBERNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT id, VARIANT* role) override
    {
        return Number(id, role, [](const CAccessibleSource& s, long e) { return s.AccRole(e); });
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT id, VARIANT* state) override
    {
        return Number(id, state, [](const CAccessibleSource& s, long e) { return s.AccState(e); });
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override
    {
        if (!focus)
            return E_POINTER;
        AfxVariantInit(focus);
        CAccessibleSource* source = Live();
        if (!source)
            return CO_E_OBJNOTCONNECTED;
        // There is no id to check here, hence the direct use of Live. A negative element leaves
        // the variant as it was initialised and gives S_FALSE; 0 names the control itself.
        const long element = source->AccFocus();
        if (element < 0)
            return S_FALSE;
        focus->vt = VT_I4;
        focus->lVal = element;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override
    {
        if (!selection)
            return E_POINTER;
        AfxVariantInit(selection);
        // No element is ever reported as selected; a live control gives S_FALSE.
        return Live() ? S_FALSE : CO_E_OBJNOTCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT id) override
    {
        long element = 0;
        const HRESULT hr = Element(id, &element);
        if (FAILED(hr))
            return hr;
        // The flags must be exactly this one: a combination with another selection flag is refused
        // as well.
        if (flags != SELFLAG_TAKEFOCUS)
            return DISP_E_MEMBERNOTFOUND;
        // Element has succeeded, so m_source is not null and can be used directly. The other
        // methods that check an id rely on the same order.
        return m_source->AccTakeFocus(element) ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT id) override
    {
        if (!left || !top || !width || !height)
            return E_POINTER;
        *left = *top = *width = *height = 0;
        long element = 0;
        const HRESULT hr = Element(id, &element);
        if (FAILED(hr))
            return hr;
        // COM wants a size where RECT has edges: left 100 and right 340 give a width of 240. On
        // failure the outputs keep the zeros set above.
        RECT r{};
        if (!m_source->AccLocation(element, &r))
            return S_FALSE;
        *left = r.left;
        *top = r.top;
        *width = r.right - r.left;
        *height = r.bottom - r.top;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override
    {
        if (!end)
            return E_POINTER;
        AfxVariantInit(end);
        long element = 0;
        const HRESULT hr = Element(start, &element);
        if (FAILED(hr))
            return hr;
        // Among the simple elements only; the control's own neighbours are its window's.
        const long count = m_source->AccChildCount();
        // Zero means no target, and the range check below turns it into S_FALSE. With three
        // elements, next from 3 gives 4 and previous from 1 gives 0, and both end there, as does
        // the first child of a control without elements. Directions not handled for a child
        // element also leave the zero.
        long to = 0;
        if (element == CHILDID_SELF && direction == NAVDIR_FIRSTCHILD)
            to = 1;
        else if (element == CHILDID_SELF && direction == NAVDIR_LASTCHILD)
            to = count;
        else if (element != CHILDID_SELF && direction == NAVDIR_NEXT)
            to = element + 1;
        else if (element != CHILDID_SELF && direction == NAVDIR_PREVIOUS)
            to = element - 1;
        else if (element == CHILDID_SELF)
            return DISP_E_MEMBERNOTFOUND;
        if (to < 1 || to > count)
            return S_FALSE;
        end->vt = VT_I4;
        end->lVal = to;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* hit) override
    {
        if (!hit)
            return E_POINTER;
        AfxVariantInit(hit);
        CAccessibleSource* source = Live();
        if (!source)
            return CO_E_OBJNOTCONNECTED;
        RECT r{};
        const POINT point{x, y};
        // The source is asked only about points inside its window. PtInRect leaves out the right
        // and bottom edges, so with right at 340 the last column that counts is 339.
        if (!::GetWindowRect(source->AccWindow(), &r) || !::PtInRect(&r, point))
            return S_FALSE;
        hit->vt = VT_I4;
        hit->lVal = source->AccHitTest(point);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT id) override
    {
        long element = 0;
        const HRESULT hr = Element(id, &element);
        if (FAILED(hr))
            return hr;
        // A false from the source means that nothing was done for this element, which clients see
        // as a missing member, not as S_FALSE.
        return m_source->AccDoDefaultAction(element) ? S_OK : DISP_E_MEMBERNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    // Private, so that the object can be destroyed only through Release and not while a client
    // holds a reference.
    ~Object() = default;

    // The source when it can still be asked, else null. The window is tested as well as the
    // pointer, since the window may be destroyed while the source is still attached.
    CAccessibleSource* Live() const { return m_source && ::IsWindow(m_source->AccWindow()) ? m_source : nullptr; }

    // The element a child id names; fails for a gone control or an unknown id.
    HRESULT Element(const VARIANT& id, long* element) const
    {
        CAccessibleSource* source = Live();
        if (!source)
            return CO_E_OBJNOTCONNECTED;
        // Only VT_I4 ids are taken. Id 0 is the control itself and elements count from 1, so with
        // three elements 0 to 3 pass and 4 fails. The count is asked for each time, so an id that
        // was valid earlier can fail after elements have gone.
        if (id.vt != VT_I4 || id.lVal < 0 || id.lVal > source->AccChildCount())
            return E_INVALIDARG;
        *element = id.lVal;
        return S_OK;
    }

    // Shared path of the text properties: check the output pointer, clear it, check the id, then
    // ask the source through the getter. Empty text is S_FALSE with a null string, so a client can
    // tell "no text" from a failed allocation. A string handed out belongs to the client, which
    // frees it.
    template <class Get>
    HRESULT Text(const VARIANT& id, BSTR* out, Get get) const
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        long element = 0;
        const HRESULT hr = Element(id, &element);
        if (FAILED(hr))
            return hr;
        const std::wstring text = get(*m_source, element);
        if (text.empty())
            return S_FALSE;
        *out = AfxSysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        return *out ? S_OK : E_OUTOFMEMORY;
    }

    // Goes through Text with an empty answer instead of returning S_FALSE at once, so that a bad
    // id or a vanished control still gives its own error.
    HRESULT NoText(const VARIANT& id, BSTR* out) const
    {
        return Text(id, out, [](const CAccessibleSource&, long) { return std::wstring(); });
    }

    // The counterpart of Text for numeric properties. The output is initialised before the id is
    // checked, so that a failure does not leave the client with a variant it could misread; zero
    // is a valid answer and returns S_OK.
    template <class Get>
    HRESULT Number(const VARIANT& id, VARIANT* out, Get get) const
    {
        if (!out)
            return E_POINTER;
        AfxVariantInit(out);
        long element = 0;
        const HRESULT hr = Element(id, &element);
        if (FAILED(hr))
            return hr;
        out->vt = VT_I4;
        out->lVal = get(*m_source, element);
        return S_OK;
    }

    // Starts at 1 for the reference that the server holds from creation until its destructor
    // releases it.
    LONG m_refs = 1;
    // Not owned, and null once disconnected; go through Live or Element before using it.
    CAccessibleSource* m_source;
};

CAccessibleServer::~CAccessibleServer()
{
    if (m_object) {
        // Disconnect comes first: Release may delete the object, and if a client keeps it alive,
        // it must no longer point to a source that is going away.
        m_object->Disconnect();
        m_object->Release();
    }
}

// Returns false, with the result untouched, for other object ids or when no object can be made, so
// the caller can treat the message as unhandled. OBJID_CLIENT is 0xFFFFFFFC, and the casts make it
// match whether a 64-bit lParam carries it sign-extended or with zeros above.
bool CAccessibleServer::OnGetObject(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // The object id is a 32-bit value, whatever the width of lParam.
    if (static_cast<DWORD>(lParam) != static_cast<DWORD>(OBJID_CLIENT))
        return false;
    // The object goes to its client by marshalling, which needs COM on this thread. It stays
    // for the thread's life, since clients may call in at any time.
    AfxEnsureComApartment();
    if (!m_object)
        m_object = new (std::nothrow) Object(m_source);
    // The server keeps its own reference when the object goes to a client, so later requests can
    // hand out the same one.
    if (!m_object)
        return false;
    *result = ResultFromObject(__uuidof(IAccessible), wParam, m_object);
    return true;
}

// Announces a change under OBJID_CLIENT, the id that OnGetObject answers, so a client that follows
// the event up reaches this object. The child must be numbered as in Element, with 0 for the
// control. It works before any client has asked for the object, and does nothing without a window.
void CAccessibleServer::Notify(DWORD event, long child) const
{
    if (HWND hwnd = m_source.AccWindow())
        ::NotifyWinEvent(event, hwnd, OBJID_CLIENT, child);
}
