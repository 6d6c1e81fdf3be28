#pragma once

class CDumpCatchObserverBase;

// The crash-dump manager of "catchhelper.so" and the export interface that
// hands it out. The slots of both tables are the contract between the program
// and the library (declared in this order, no virtual destructor).
class IDumpCatchMgr {
public:
    // Registers the observer that every crash of the process is reported to;
    // it must live until the process ends. A later call replaces it.
    virtual void RegisterObserver(CDumpCatchObserverBase* observer) = 0;

protected:
    ~IDumpCatchMgr() = default;
};

class IDumpCatchMgrExportInterface {
public:
    virtual IDumpCatchMgr* GetDumpCatchMgr() = 0;

protected:
    ~IDumpCatchMgrExportInterface() = default;
};

// The library's export.
extern "C" {
using GetDumpCatchMgrExportInterfaceFn = IDumpCatchMgrExportInterface* (*)();
}

inline constexpr char kGetDumpCatchMgrExportInterface[] = "getBLLDumpCatchMgrExportInterface";
