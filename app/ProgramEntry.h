#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/kit/SMessageBox.h"
#include "platform/win/WinTypes.h"

class CBLLMain;
class IEngineDialogs;
class ITipBox;
class IUrlOpener;
struct CMainBarServices;
namespace SOUI {
class IKitBackend;
}  // namespace SOUI

// The product's name, the single-instance names and the wait for the running instance.
inline constexpr const wchar_t* kProgramName = L"Tarvo文字语音转换软件";
inline constexpr const wchar_t* kProgramMutexName = L"MUTEX_TarvoTextVoiceConverter";
inline constexpr const wchar_t* kProgramWindowClass = L"MainClsTarvoTextVoiceConverter";
inline constexpr uint32_t kProgramWaitMs = 3000;

// What the start-up takes from outside; every empty member takes the program's own part.
// Tests replace the display, the boxes, the process's end and the engine.
struct CProgramEntryHooks {
    // The window kit's back end. Empty: GTK on the desktop's display.
    std::function<std::unique_ptr<SOUI::IKitBackend>()> createBackend;
    // The system's message box for the run. Empty: the GTK message dialog.
    MessageBoxPresenter messageBox;
    // Ends the process at once with the code (account or ad library missing, no server data).
    // Empty: _exit.
    std::function<void(int code)> exitProcess;
    // The folder of the side libraries ("adv.so", "catchhelper.so"). Empty: the program folder.
    std::string sideLibraryFolder;
    // Starts the splash program. Empty: CSplashPipe with "loading_uires".
    std::function<void()> startSplash;
    // The installation check's box and the opener of the product page. Null: the kit's tip
    // box and the desktop's opener.
    ITipBox* tipBox = nullptr;
    IUrlOpener* opener = nullptr;
    // The engine and its dialogs, both borrowed. Null: the program's own, made for the run of
    // the main window.
    CBLLMain* engine = nullptr;
    IEngineDialogs* dialogs = nullptr;
    // Changes the bars' services before the main window is made.
    std::function<void(CMainBarServices&)> adjustBars;
    // Called with the main window just before the message loop runs.
    std::function<void(HWND mainWnd)> beforeLoop;
    // Called once the start-up is over: the splash has been told to end (the main window's first
    // frame is on the screen) and the work that waited for that is done.
    std::function<void()> afterStart;
};

// Installs the hooks the next wWinMain runs with; returns the previous ones.
CProgramEntryHooks SetProgramEntryHooks(CProgramEntryHooks hooks);

// The program's entry: the kit, the program's controls and resources, one instance per user,
// the account service, the splash program, the installation check, the main window and its
// message loop, then the tear-down in reverse order. Returns the process's exit code: the
// message loop's (the WM_QUIT's wParam), 0 for a second instance or an incomplete
// installation. Nothing of the command line is read. UI thread (the process's first thread).
int wWinMain(void* instance, void* previous, const wchar_t* commandLine, int showCommand);

// The entry's second form: the arguments after the program's own path joined by blanks as
// the command line, show flag 1.
int WinMainFromArguments(int argc, char** argv);

// argv[1..] as one line, one blank apart (UTF-8 arguments); empty for argc below 2.
std::wstring JoinArguments(int argc, char** argv);
