#pragma once
// CObject: base of the framework's objects that can be written to and read from an archive.

class CArchive;

class CObject {
public:
    virtual ~CObject() = default;

    // Writes the object to a storing archive or fills it from a loading one.
    virtual void Serialize(CArchive& ar) { (void)ar; }
    // True when the class writes and reads itself through Serialize. A class that does
    // overrides both.
    virtual bool IsSerializable() const { return false; }

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};
