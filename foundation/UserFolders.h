#pragma once

#include <string>

// CSysSpecialFolder: the user's special folders, from the XDG base and user-dirs conventions.
// Each getter answers the folder with a trailing '/', or an empty text when it
// cannot be told (no absolute home folder). Folders are not created.
// Thread-safe: every call reads the environment and the user-dirs file again.
class CSysSpecialFolder {
public:
    enum class Folder {
        AppData,           // $XDG_CONFIG_HOME, default ~/.config
        Desktop,           // GetDesktopDir: XDG_DESKTOP_DIR, else ~/Desktop when it exists, else home
        DesktopDirectory,  // the same
        Fonts,             // $XDG_DATA_HOME/fonts
        Music,             // XDG_MUSIC_DIR, else ~/Music when it exists, else home
        Pictures,          // XDG_PICTURES_DIR ...
        Videos,            // XDG_VIDEOS_DIR ...
        Documents,         // XDG_DOCUMENTS_DIR ...
        Profile,           // $HOME
        CommonAppData,     // GetCommonAppDataDir: $XDG_DATA_HOME, default ~/.local/share (per user on purpose)
        Startup,           // $XDG_CONFIG_HOME/autostart
    };

    virtual ~CSysSpecialFolder() = default;

    static std::wstring GetFolder(Folder folder);

    static std::wstring GetAppData() { return GetFolder(Folder::AppData); }
    static std::wstring GetDesktop() { return GetFolder(Folder::Desktop); }
    static std::wstring GetDesktopDirectory() { return GetFolder(Folder::DesktopDirectory); }
    static std::wstring GetFonts() { return GetFolder(Folder::Fonts); }
    static std::wstring GetMusic() { return GetFolder(Folder::Music); }
    static std::wstring GetPictures() { return GetFolder(Folder::Pictures); }
    static std::wstring GetVideos() { return GetFolder(Folder::Videos); }
    static std::wstring GetDocuments() { return GetFolder(Folder::Documents); }
    static std::wstring GetProfile() { return GetFolder(Folder::Profile); }
    static std::wstring GetCommonAppData() { return GetFolder(Folder::CommonAppData); }
    static std::wstring GetStartup() { return GetFolder(Folder::Startup); }
    // XDG_DOWNLOAD_DIR (else ~/Downloads when it exists, else home), without trailing '/'.
    static std::wstring GetDownloads();

    // The value of key ("XDG_MUSIC_DIR") in the user-dirs file: "$HOME/..." or
    // an absolute path, without trailing '/'; empty when the file or key is
    // missing or the value is not absolute.
    static std::string ReadUserDir(const std::string& key);
    // The environment variable's value when it is an absolute path, without
    // trailing '/' ("/" stays); empty otherwise.
    static std::string ReadAbsoluteEnv(const char* name);
    // An XDG base folder without trailing '/': $name when absolute, else the
    // home folder followed by fallback ("/.local/share"); empty without either.
    static std::string ReadBaseDir(const char* name, const char* fallback);
};
