#pragma once

// The subfolder of the chosen output folder that takes the outputs while the
// "doneCreatDir" setting is on.
inline constexpr const wchar_t* kProductOutputFolderName = L"Tarvo文字语音转换软件";
