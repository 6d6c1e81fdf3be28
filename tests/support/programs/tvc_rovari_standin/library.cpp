// The stand-in side library: "GetExport" hands out one export object per
// holder; the object's fifth operation gives a sub-object, its sixth the
// holder back. Every call is appended to a log that the test reads through
// "RovariStandInLog" (names separated by ';').
#include <string>

#include "app/IRovaRIExport.h"

namespace {

std::string g_log;

void Record(const char* name) {
    g_log += name;
    g_log += ';';
}

class StandInSubObject final : public IRovaRISubObject {
public:
    void Reserved1() override { Record("sub1"); }
    void Reserved2() override { Record("sub2"); }
    void Reserved3() override { Record("sub3"); }
    void Reserved4() override { Record("sub4"); }
    void Reserved5() override { Record("sub5"); }
    void Reserved6() override { Record("sub6"); }
    void Reserved7() override { Record("sub7"); }
    void Reserved8() override { Record("sub8"); }
    void Reserved9() override { Record("sub9"); }
    void Reserved10() override { Record("sub10"); }
    void Shutdown() override { Record("Shutdown"); }
};

class StandInExport final : public IRovaRIExport {
public:
    explicit StandInExport(void* holder) : m_holder(holder) {}
    void Reserved1() override { Record("export1"); }
    void Reserved2() override { Record("export2"); }
    void Reserved3() override { Record("export3"); }
    void Reserved4() override { Record("export4"); }
    IRovaRISubObject* GetSubObject() override {
        Record("GetSubObject");
        return &m_sub;
    }
    void* GetUserData() override {
        Record("GetUserData");
        return m_holder;
    }

private:
    void* m_holder;
    StandInSubObject m_sub;
};

StandInExport* g_export = nullptr;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) IRovaRIExport* GetExport(void* holder) {
    Record("GetExport");
    delete g_export;
    g_export = new StandInExport(holder);
    return g_export;
}

__attribute__((visibility("default"))) void FreeExport(void* holder) {
    Record(holder ? "FreeExport" : "FreeExport(null)");
    delete g_export;
    g_export = nullptr;
}

__attribute__((visibility("default"))) const char* RovariStandInLog() { return g_log.c_str(); }

__attribute__((visibility("default"))) void RovariStandInClearLog() { g_log.clear(); }
}
