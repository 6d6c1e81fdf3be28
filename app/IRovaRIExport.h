#pragma once

// The table of operations of the side library "rovari.so": its export
// object and the sub-object the export object hands out. The positions of
// the virtual operations are the contract between the program and the
// library (declared in this order, no virtual destructor, so that the
// table holds exactly these slots); the reserved slots are the library's.

class IRovaRISubObject {
public:
    virtual void Reserved1() = 0;
    virtual void Reserved2() = 0;
    virtual void Reserved3() = 0;
    virtual void Reserved4() = 0;
    virtual void Reserved5() = 0;
    virtual void Reserved6() = 0;
    virtual void Reserved7() = 0;
    virtual void Reserved8() = 0;
    virtual void Reserved9() = 0;
    virtual void Reserved10() = 0;
    // The eleventh operation: called once when the library is unloaded.
    virtual void Shutdown() = 0;

protected:
    ~IRovaRISubObject() = default;
};

class IRovaRIExport {
public:
    virtual void Reserved1() = 0;
    virtual void Reserved2() = 0;
    virtual void Reserved3() = 0;
    virtual void Reserved4() = 0;
    // The fifth operation: the sub-object, or null.
    virtual IRovaRISubObject* GetSubObject() = 0;
    // The sixth operation: the library's own data.
    virtual void* GetUserData() = 0;

protected:
    ~IRovaRIExport() = default;
};

// The library's two exports; the holder is the loader's record of the library.
extern "C" {
using RovaRIGetExportFn = IRovaRIExport* (*)(void* holder);
using RovaRIFreeExportFn = void (*)(void* holder);
}

inline constexpr char kRovaRIGetExport[] = "GetExport";
inline constexpr char kRovaRIFreeExport[] = "FreeExport";
