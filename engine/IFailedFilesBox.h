#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/win/WinTypes.h"

// The failed-files box: a message and the files that failed, grouped by reason. Runs modally
// over an owner. UI thread only.
class IFailedFilesBox {
public:
    // Forms of the box: the files an import refused; after a run, OK reads "确定", or
    // "前往导出文件夹".
    static constexpr int kModeImport = 0;
    static constexpr int kModeExport = 1;
    static constexpr int kModeExportWithFolder = 2;

    struct Content {
        int mode = kModeExport;
        std::wstring message;
        std::map<std::wstring, std::vector<std::wstring>> reasons;  // reason text -> failed paths
        std::wstring folderText;
        std::wstring title;
        std::wstring extraRow;
        bool okOnlyCloses = true;  // the OK button ends the box with 1
    };

    virtual ~IFailedFilesBox() = default;

    // Returns 1 for the OK button, 2 for cancel, 8 for the close button.
    virtual int Show(HWND owner, const Content& content) = 0;
};
