#pragma once

#include <string>

// The product data folder and its work folders.
//
// The data folder is "TarvoTextVoiceConverter" under the common application-data
// folder, which is $XDG_DATA_HOME (default ~/.local/share): per user, so no
// other user can plant files or links where the program writes. It holds
// "usersetting.ini", "config.ini", "Error.log" and the folders "cookie", "pcm"
// (raw PCM work files) and "temp" (temporary text files).
//
// Folder paths end with '/', file paths do not. When no application-data folder
// can be found (neither an absolute $XDG_DATA_HOME nor an absolute $HOME), every
// function here returns an empty path, so callers fail instead of writing
// relative to the current folder. All functions are safe on any thread.

// Name of the data folder below the common application-data folder.
extern const wchar_t* const kProductFolderName;

// $XDG_DATA_HOME, else $HOME/.local/share, without trailing '/'; empty when neither is usable.
std::wstring GetCommonAppDataDir();
std::wstring GetDataFolder();
std::wstring GetTempFolder();
std::wstring GetPcmFolder();
std::wstring GetCookieFolder();
std::wstring GetUserSettingIniPath();
std::wstring GetDataConfigIniPath();
std::wstring GetCookieFilePath();

// Creates the data folder (and the application-data folder above it when
// missing) and its "cookie" folder, private to the user. False when the data
// folder is unknown or a folder cannot be made.
bool CreateDataFolders();

// Deletes every file (not folder) directly in the folder: the "pcm" folder,
// then the "temp" folder.
void ClearWorkFolders();
// Deletes every entry of the folder that is not a folder (a link is deleted,
// not its target); subfolders and their content stay. Failures are ignored.
bool DeleteFilesInFolder(const std::wstring& folder);

// The desktop folder without trailing '/': XDG_DESKTOP_DIR from
// $XDG_CONFIG_HOME/user-dirs.dirs, else ~/Desktop when it exists, else the home
// folder; empty without a home folder.
std::wstring GetDesktopDir();
// Folder of the running executable without trailing '/'; empty when unknown.
std::wstring GetExeDir();
