#pragma once

#include <string>

// Where the engine puts its outputs, as the business object keeps it: the "outputType" and
// "doneCreatDir" settings and the run settings' output folder. The task manager copies the two
// settings into each task when it queues it, and stores the folder the user chose. UI thread
// only.
class IOutputPlacement {
public:
    virtual ~IOutputPlacement() = default;

    // 0: outputs go next to their input file; otherwise into the output folder.
    virtual int GetOutputType() const = 0;
    // Nonzero: into the output folder's product-named subfolder.
    virtual int GetDoneCreatDir() const = 0;
    // The run settings' output folder.
    virtual std::wstring GetOutputFolder() const = 0;
    // The user chose a folder (without a trailing separator): it becomes the run settings'
    // output folder, and outputType becomes 1.
    virtual void SetChosenOutputFolder(const std::wstring& folder) = 0;
};
