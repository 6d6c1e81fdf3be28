#pragma once

class ITipBox;

// The installation check at start-up: the product data folder and its
// "config.ini" (a file, or anything else of that name) must exist, both laid
// down by the installer. Reads the file system only; safe on any thread, but
// the box of ShowIncompleteTip needs the UI thread.
class CBLLAppSelfCheck {
public:
    virtual ~CBLLAppSelfCheck() = default;

    // True when the installation is complete: the data folder, then (only when
    // it is there) "config.ini".
    virtual bool Check();

    // The data folder exists as a folder.
    bool CheckDataFolder() const;
    // Something named "config.ini" exists in the data folder.
    bool CheckConfigFile() const;

    // Tells the user the installation is incomplete and offers the download:
    // the box's answer, ITipBox::kOk when "下载软件" was pressed.
    static int ShowIncompleteTip(ITipBox& box);
};
