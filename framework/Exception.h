#pragma once
// The framework's exceptions: thrown by value, caught by reference.

class CException {
public:
    virtual ~CException() = default;

protected:
    CException() = default;
};

// A fault in an archive's data or use.
class CArchiveException : public CException {
public:
    enum {
        none,
        genericException,
        readOnly,   // a write to an archive that loads
        endOfFile,  // the data ended before what was asked for
        writeOnly,  // a read from an archive that stores
        badIndex,   // a length that cannot be held
    };
    explicit CArchiveException(int cause) : m_cause(cause) {}

    int m_cause;
};

// A fault of a file object.
class CFileException : public CException {
public:
    enum {
        none,
        genericException,
        badSeek,   // a position before the start of the file
        diskFull,  // the file cannot grow that far
    };
    explicit CFileException(int cause) : m_cause(cause) {}

    int m_cause;
};
