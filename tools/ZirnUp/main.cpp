// ZirnUp: the program's updater. Its one argument is the command line the
// update check builds: /appfile, /oversea, /ppid, /urlbasemain and /verinfo as
// /key="value" pairs. This updater only reads them and prints, on standard
// output, what an update would do; it downloads nothing, runs nothing and
// replaces nothing, and ends with 0. Without any pair it prints why on
// standard error and ends with 2.
#include <cstdio>
#include <string>

#include "foundation/CCmdLineParse.h"
#include "foundation/StrConvert.h"

namespace {

std::string ValueOf(const CCmdLineParse& pairs, const wchar_t* key) {
    std::wstring value;
    if (!pairs.GetValue(key, value))
        return "(not given)";
    return Unicode2Utf8(value);
}

}  // namespace

int main(int argc, char** argv) {
    CCmdLineParse pairs(argc, argv);
    if (!pairs.Parse()) {
        std::fprintf(stderr, "ZirnUp: %s\n", Unicode2Utf8(pairs.GetErrorText()).c_str());
        return 2;
    }
    const std::string appFile = ValueOf(pairs, L"/appfile");
    std::printf("ZirnUp would update %s:\n", appFile.c_str());
    std::printf("  wait until process %s has ended\n", ValueOf(pairs, L"/ppid").c_str());
    std::printf("  ask %s for a version newer than %s (oversea %s)\n", ValueOf(pairs, L"/urlbasemain").c_str(),
                ValueOf(pairs, L"/verinfo").c_str(), ValueOf(pairs, L"/oversea").c_str());
    std::printf("  install it and start %s again\n", appFile.c_str());
    std::printf("Nothing was downloaded or run.\n");
    return 0;
}
