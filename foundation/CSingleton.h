#pragma once

// The process-wide accessor of one object of T: made by the first
// GetInstance call and kept until the process ends. No lock: only the UI
// thread calls it. T may make the constructor private and befriend
// CSingleton<T>.
template <typename T>
class CSingleton {
public:
    static T* GetInstance() {
        static T* instance = new T();
        return instance;
    }

    CSingleton() = delete;
};
