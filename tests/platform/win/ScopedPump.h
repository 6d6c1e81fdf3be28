#pragma once

#include <memory>
#include <string>

#include <glib.h>
#include <gtest/gtest.h>

#include "platform/win/WinMessages.h"
#include "platform/win/glib/CGlibMessagePump.h"

// The two pumps the message-layer tests run with.
enum class PumpKind { Poll, Glib };

inline std::string PumpName(const testing::TestParamInfo<PumpKind>& info) {
    return info.param == PumpKind::Glib ? "Glib" : "Poll";
}

// Installs a pump of that kind on the calling thread for its lifetime. The
// GLib pump gets a fresh context, made the thread's default meanwhile, so
// threads never share one.
class ScopedPump {
public:
    explicit ScopedPump(PumpKind kind) {
        if (kind == PumpKind::Glib) {
            m_context = g_main_context_new();
            g_main_context_push_thread_default(m_context);
            InstallMessagePump(std::make_shared<CGlibMessagePump>(m_context));
        } else {
            InstallMessagePump(nullptr);
        }
    }
    ~ScopedPump() {
        InstallMessagePump(nullptr);
        if (m_context) {
            g_main_context_pop_thread_default(m_context);
            g_main_context_unref(m_context);
        }
    }
    ScopedPump(const ScopedPump&) = delete;
    ScopedPump& operator=(const ScopedPump&) = delete;

    GMainContext* GetContext() const { return m_context; }

private:
    GMainContext* m_context = nullptr;
};

// A test fixture run once with each pump.
class PumpTest : public testing::TestWithParam<PumpKind> {
protected:
    ScopedPump m_pump{GetParam()};
};
