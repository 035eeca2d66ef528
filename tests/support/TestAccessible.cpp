/*
 * Asks a window's accessibility object questions and turns the answers into plain strings and
 * numbers, and collects accessibility events. Each ClientObject getter passes a lambda to Text or
 * Number, which handle a missing object, a failed call and the freeing of the result in one place.
 * EventRecorder's hook callback appends to one global list, which Take drains window by window;
 * the thread must pump messages before Take can find anything.
 */
#include "TestAccessible.h"

#include <cwchar>

namespace {

VARIANT Child(long child)
{
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = child;
    return v;
}

std::wstring Failure(HRESULT hr)
{
    // The text needs 16 characters with its NUL, as in "(hr 0x80070057)" for E_INVALIDARG.
    wchar_t text[32];
    std::swprintf(text, 32, L"(hr 0x%08lx)", static_cast<unsigned long>(hr));
    return text;
}

template <class Ask>
std::wstring Text(IAccessible* object, Ask ask)
{
    if (!object)
        return L"(no object)";
    BSTR text = nullptr;
    const HRESULT hr = ask(object, &text);
    if (FAILED(hr))
        return Failure(hr);
    // A call can succeed and leave the string null, which gives an empty result, unlike the
    // bracketed texts for failures.
    std::wstring result = text ? std::wstring(text, ::SysStringLen(text)) : std::wstring();
    ::SysFreeString(text);
    return result;
}

template <class Ask>
long Number(IAccessible* object, Ask ask)
{
    if (!object)
        return -1;
    VARIANT v;
    ::VariantInit(&v);
    const HRESULT hr = ask(object, &v);
    // An answer of another type also gives -1, such as VT_EMPTY when nothing has the focus.
    const long result = SUCCEEDED(hr) && v.vt == VT_I4 ? v.lVal : -1;
    ::VariantClear(&v);
    return result;
}

} // namespace

// m_object is declared before m_hr, so it is set to null before this call fills it; the other
// order would wipe the pointer.
ClientObject::ClientObject(HWND hwnd)
    : m_hr(::AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                        reinterpret_cast<void**>(&m_object)))
{
}

ClientObject::~ClientObject()
{
    if (m_object)
        m_object->Release();
}

std::wstring ClientObject::Name(long child) const
{
    return Text(m_object, [child](IAccessible* o, BSTR* t) { return o->get_accName(Child(child), t); });
}

std::wstring ClientObject::Value(long child) const
{
    return Text(m_object, [child](IAccessible* o, BSTR* t) { return o->get_accValue(Child(child), t); });
}

std::wstring ClientObject::Description(long child) const
{
    return Text(m_object, [child](IAccessible* o, BSTR* t) { return o->get_accDescription(Child(child), t); });
}

std::wstring ClientObject::DefaultAction(long child) const
{
    return Text(m_object, [child](IAccessible* o, BSTR* t) { return o->get_accDefaultAction(Child(child), t); });
}

long ClientObject::Role(long child) const
{
    return Number(m_object, [child](IAccessible* o, VARIANT* v) { return o->get_accRole(Child(child), v); });
}

long ClientObject::State(long child) const
{
    return Number(m_object, [child](IAccessible* o, VARIANT* v) { return o->get_accState(Child(child), v); });
}

long ClientObject::ChildCount() const
{
    LONG count = -1;
    if (!m_object || FAILED(m_object->get_accChildCount(&count)))
        return -1;
    return count;
}

long ClientObject::Focus() const
{
    return Number(m_object, [](IAccessible* o, VARIANT* v) { return o->get_accFocus(v); });
}

namespace {
std::vector<EventRecorder::Event> g_events;
}

EventRecorder::EventRecorder(DWORD event, DWORD processId)
    : m_hook(::SetWinEventHook(event, event, nullptr, Record, processId, 0, WINEVENT_OUTOFCONTEXT))
{
    // This also drops events that an earlier recorder still alive has not yet handed out.
    g_events.clear();
}

EventRecorder::~EventRecorder()
{
    if (m_hook)
        ::UnhookWinEvent(m_hook);
}

std::vector<EventRecorder::Event> EventRecorder::Take(HWND hwnd)
{
    // Other windows' events stay in the list, in order, for their own Take.
    std::vector<Event> taken, kept;
    for (const Event& e : g_events)
        (e.hwnd == hwnd ? taken : kept).push_back(e);
    g_events = kept;
    return taken;
}

void CALLBACK EventRecorder::Record(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child, DWORD, DWORD)
{
    g_events.push_back({hwnd, object, child, event});
}
