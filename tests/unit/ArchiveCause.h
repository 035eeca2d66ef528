#pragma once
// Which archive failure a piece of code throws, for tests of the archive and its users.
#include "framework/Exception.h"

// The cause of the CArchiveException that body throws, or CArchiveException::none.
template <typename Body>
int ArchiveCause(Body body)
{
    try {
        body();
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return CArchiveException::none;
}
