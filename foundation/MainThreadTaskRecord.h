#pragma once

#include <functional>
#include <memory>
#include <optional>

// A task posted to the UI thread on behalf of its owner.
class ITaskCallback {
public:
    virtual ~ITaskCallback() = default;
    virtual int Run(int param1, int param2, int param3) = 0;
};

class CMgrMainThreadTask;

// One posted task; owned by its manager from posting until it ran or was
// removed (a message on its way holds a reference as well, so its address is
// never reused by a newer record while the message can still name it).
struct MainThreadTaskRecord {
    enum Kind { kCallbackObject = 0, kFunction = 1 };

    CMgrMainThreadTask* owner = nullptr;
    int kind = kCallbackObject;
    int taskId = 0;
    int param1 = 0;
    int param2 = 0;
    int param3 = 0;
    std::shared_ptr<ITaskCallback> callback;
    std::function<int(int, int, int)> function;
    bool synchronous = false;
};

// What the dispatcher needs of a task manager, so that the dispatcher does not
// depend on the manager's class (CMgrMainThreadTask implements it).
// Thread-safe.
class IMainThreadTaskOwner {
public:
    virtual ~IMainThreadTaskOwner() = default;
    virtual int GetId() const = 0;
    // The pending record of that task id, or null.
    virtual std::shared_ptr<MainThreadTaskRecord> FindPending(int taskId) const = 0;
    // When the record is (by address) still pending: moves it to the running
    // ones and returns a copy to run. The record is not touched otherwise.
    virtual std::optional<MainThreadTaskRecord> ClaimPending(const MainThreadTaskRecord* record) = 0;
    virtual bool RemoveTask(int taskId) = 0;
};
